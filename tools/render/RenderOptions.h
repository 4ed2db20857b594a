#pragma once

#include <juce_core/juce_core.h>

#include <string_view>
#include <vector>

// What the user asked emberline-render to do, in the parameters' own units.
struct RenderOptions
{
    juce::String inputPath;          // empty with --demo
    juce::String outputPath;
    juce::String dryOutputPath;      // --demo writes the dry programme here
    juce::String loopPngPath;
    juce::String stateInPath;
    juce::String stateOutPath;
    bool demo = false;
    bool floatOutput = false;        // 32-bit float instead of 24-bit
    bool compensateLatency = true;
    bool replaceWriteProtected = false; // --force, as cp -f
    bool showHelp = false;
    int blockSize = 512;

    // The parameters given, in their own units (a choice's index, 0 or 1
    // for a toggle), in the order given; the last of repeats wins. Unset
    // parameters keep their defaults (or the loaded state's values).
    struct ParameterValue
    {
        std::string_view id;
        float value;
    };
    std::vector<ParameterValue> parameters;
};

struct ParsedOptions
{
    RenderOptions options;
    juce::String error; // non-empty: the arguments were unusable
};

ParsedOptions parseRenderOptions (const std::vector<juce::String>& args);
juce::String renderUsage();
