#pragma once

#include <juce_core/juce_core.h>

#include <optional>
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

    // Unset parameters keep their defaults (or the loaded state's values).
    std::optional<float> inputGainDb, outputGainDb, hysteresisPercent;
    std::optional<int> character;    // 0..2 (the user types 1..3)
    std::optional<int> oversampling; // 0 = 4x, 1 = off
    std::optional<bool> bypass;
};

struct ParsedOptions
{
    RenderOptions options;
    juce::String error; // non-empty: the arguments were unusable
};

ParsedOptions parseRenderOptions (const std::vector<juce::String>& args);
juce::String renderUsage();
