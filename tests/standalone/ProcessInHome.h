#pragma once

#include <filesystem>
#include <spawn.h>
#include <string>
#include <unistd.h>
#include <vector>

extern char** environ;

// Starts argv with HOME and XDG_CONFIG_HOME (home/"config") in home and the
// rest of this process's environment less the variables named in dropped,
// its standard output going to outputFd (-1: this process's). Returns the
// child's pid, or -1.
inline pid_t startInHome (std::vector<std::string> argv,
                          const std::filesystem::path& home,
                          int outputFd,
                          const std::vector<std::string>& dropped = {})
{
    std::vector<std::string> environment { "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string() };
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry (*e);
        bool keep = entry.rfind ("HOME=", 0) != 0 && entry.rfind ("XDG_CONFIG_HOME=", 0) != 0;
        for (const auto& name : dropped)
            keep = keep && entry.rfind (name + "=", 0) != 0;
        if (keep)
            environment.push_back (entry);
    }

    const auto pointers = [] (std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (auto& s : strings)
            result.push_back (s.data());
        result.push_back (nullptr);
        return result;
    };
    auto argPointers = pointers (argv);
    auto envPointers = pointers (environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    if (outputFd >= 0)
        posix_spawn_file_actions_adddup2 (&actions, outputFd, STDOUT_FILENO);
    pid_t pid = -1;
    if (posix_spawnp (&pid, argPointers[0], &actions, nullptr, argPointers.data(), envPointers.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy (&actions);
    return pid;
}
