#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The files one render reads and writes, checked together before anything is
// written: no output may name an input or another output, and every output
// must be a file the render may replace.
struct RenderFile
{
    juce::String role; // how the user named it, e.g. "--state-out" or "the input"
    juce::File file;
    bool isInput = false;
    juce::String updatedBy; // for an input: the role of the one output meant to replace it
};

// Empty when the render may go ahead; otherwise what is wrong, naming the
// files. A write-protected output is replaced only with `replaceWriteProtected`.
juce::String checkRenderFiles (const std::vector<RenderFile>& files, bool replaceWriteProtected);
