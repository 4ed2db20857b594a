#pragma once

#include <juce_core/juce_core.h>

#include "tests/support/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// A fresh folder for one test, removed with everything in it, with helpers
// for what a damaged home holds: links and FIFOs.
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (makeUniqueTemporaryFolder ("emberline-userfiles"))
    {
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    juce::File operator/ (const juce::String& path) const { return folder.getChildFile (path); }
    const juce::File& get() const noexcept { return folder; }

    static void link (const juce::File& from, const juce::File& target)
    {
        ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), from.getFullPathName().toRawUTF8()), 0);
    }

    static void fifo (const juce::File& at) { ASSERT_EQ (::mkfifo (at.getFullPathName().toRawUTF8(), 0600), 0); }

    // Anything at that name, a link or a FIFO included.
    static bool isPresent (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
    }

private:
    juce::File folder;
};

// Sets (or, with nullptr, clears) an environment variable for one scope.
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, const char* value) : name (variableName)
    {
        if (const auto* old = std::getenv (name))
            previous = old;
        hadValue = std::getenv (name) != nullptr;
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }
    ~ScopedEnvironment()
    {
        if (hadValue)
            ::setenv (name, previous.c_str(), 1);
        else
            ::unsetenv (name);
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    const char* name;
    std::string previous;
    bool hadValue = false;
};
