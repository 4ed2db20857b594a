#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

// Runs a command-line tool in-process, as its main would, inside a fresh
// temporary folder: "{dir}" in an argument names that folder, and the tool's
// output and errors are kept for the test to read.
template <typename Runner>
struct ToolTestFixture : testing::Test
{
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    std::ostringstream out, err;

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    int run (std::vector<juce::String> args)
    {
        for (auto& a : args)
            a = a.replace ("{dir}", folder.getFullPathName());
        out.str ({});
        err.str ({});
        return Runner::run (args, out, err);
    }
};
