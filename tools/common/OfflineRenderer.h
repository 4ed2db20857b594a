#pragma once

#include "LevelStats.h"
#include "LoopTrace.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

class PluginProcessor;

// Where a render's audio comes from and goes to, a block at a time, so that
// no length needs more memory than a few blocks.
struct RenderStreams
{
    int channels = 2;
    double sampleRate = 48000.0;
    juce::int64 inputLength = 0; // sample frames
    // Fills the first `count` frames of every channel of `into` with the
    // input from frame `position` on; false when the input could not be read.
    std::function<bool (juce::AudioBuffer<float>& into, juce::int64 position, int count)> read;
    // Takes the first `count` frames of `from` as the next output; false when
    // they could not be written.
    std::function<bool (const juce::AudioBuffer<float>& from, int count)> write;
    // Called with the share of the render done so far; may be empty.
    std::function<void (double fraction)> progress;
    // Collects the left model's B-H points when not null.
    LoopTrace* loop = nullptr;
};

struct RenderResult
{
    bool completed = false; // false: a read or write failed part-way
    LevelStats input, output;
    int latencySamples = 0;
    double seconds = 0.0;   // wall-clock time spent rendering
};

// Runs the input through an already configured processor as a host would:
// prepare, fixed-size blocks, the tail rendered until every input sample is
// out. With latency compensation the output lines up with the input sample
// for sample; without, it keeps the latency and is that much longer.
RenderResult renderOffline (PluginProcessor& processor, const RenderStreams& streams, int blockSize, bool compensateLatency);
