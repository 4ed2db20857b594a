#pragma once

#include "editor/SkinRegistry.h"

#include <optional>
#include <utility>
#include <vector>

// What the user asked emberline-snapshot to draw.
struct SnapshotOptions
{
    juce::String outputPath;
    std::optional<SkinId> skin;   // --skin; unset: whatever the preferences say
    int size = 600;               // editor width in logical pixels
    int scale = 1;                // display scale: the picture is size * scale square
    // --param ID=VALUE in the order given; the tool checks IDs and ranges
    // against the processor's own parameters.
    std::vector<std::pair<juce::String, double>> parameters;
    juce::String audio;           // empty: none; "demo": the built-in programme; else a file
    juce::String preferencesPath; // empty: a temporary preferences file
    bool feedbackCard = false;    // --feedback-card: the one-week question is due
    bool showHelp = false;
};

struct ParsedSnapshotOptions
{
    SnapshotOptions options;
    juce::String error; // non-empty: the arguments were unusable
};

ParsedSnapshotOptions parseSnapshotOptions (const std::vector<juce::String>& args);
juce::String snapshotUsage();
