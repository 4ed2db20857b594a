#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// A tool run as a real process: its exit status, what it wrote to stderr,
// and its peak memory as the kernel counted it.
struct ChildRun
{
    int status = 0;
    std::string errors;
    long peakKilobytes = 0;
};

// How the child is started: in which folder, with which file-size limit.
struct ChildSetup
{
    std::string workingFolder;
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

// Starts `argv` (argv[0] the program's path) with stderr going to
// `errorsPath` and core dumps off (SIGQUIT and SIGABRT would write one).
inline pid_t startChild (const std::vector<std::string>& argv, const std::string& errorsPath, const ChildSetup& setup = {})
{
    std::vector<char*> pointers;
    for (const auto& a : argv)
        pointers.push_back (const_cast<char*> (a.c_str()));
    pointers.push_back (nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        // Only async-signal-safe calls between fork and exec.
        const int errors = ::open (errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int nothing = ::open ("/dev/null", O_WRONLY);
        if (errors < 0 || nothing < 0 || ::dup2 (errors, STDERR_FILENO) < 0 || ::dup2 (nothing, STDOUT_FILENO) < 0)
            ::_exit (126);
        const rlimit noCore { 0, 0 };
        ::setrlimit (RLIMIT_CORE, &noCore);
        if (setup.fileSizeLimit != RLIM_INFINITY)
        {
            const rlimit size { setup.fileSizeLimit, setup.fileSizeLimit };
            ::setrlimit (RLIMIT_FSIZE, &size);
        }
        if (! setup.workingFolder.empty() && ::chdir (setup.workingFolder.c_str()) != 0)
            ::_exit (126);
        ::execv (pointers[0], pointers.data());
        ::_exit (127);
    }
    EXPECT_GT (pid, 0);
    return pid;
}

inline ChildRun waitForChild (pid_t pid, const std::string& errorsPath)
{
    ChildRun run;
    rusage usage {};
    EXPECT_EQ (::wait4 (pid, &run.status, 0, &usage), pid);
    run.peakKilobytes = usage.ru_maxrss;
    std::ifstream errors (errorsPath);
    std::stringstream text;
    text << errors.rdbuf();
    run.errors = text.str();
    return run;
}

inline ChildRun runChild (const std::vector<std::string>& argv, const std::string& errorsPath, const ChildSetup& setup = {})
{
    return waitForChild (startChild (argv, errorsPath, setup), errorsPath);
}
