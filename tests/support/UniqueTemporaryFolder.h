#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// A new folder under the system's temporary directory, made in one step with
// mkdtemp: test processes run in parallel, and a free name that JUCE finds
// can be taken by another process before the folder is made.
inline juce::File makeUniqueTemporaryFolder (const char* prefix)
{
    std::string pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix).getFullPathName().toStdString()
                          + "-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
    {
        ADD_FAILURE() << "no temporary folder could be made from " << pattern;
        return {};
    }
    return juce::File (juce::String::fromUTF8 (pattern.c_str()));
}
