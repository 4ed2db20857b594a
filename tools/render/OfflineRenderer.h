#pragma once

#include "AudioFiles.h"
#include "dsp/ScopeFifo.h"

#include <functional>
#include <vector>

class PluginProcessor;

struct RenderResult
{
    AudioClip output;
    std::vector<corvane::ScopePair> loop; // the left model's B-H points, in order
    int latencySamples = 0;
    double seconds = 0.0;                 // wall-clock time spent processing
};

// Runs a clip through an already configured processor as a host would:
// prepare, fixed-size blocks, the tail rendered until every input sample is
// out. With latency compensation the output lines up with the input sample
// for sample; without, it keeps the latency and is that much longer.
RenderResult renderOffline (PluginProcessor& processor, const AudioClip& input, int blockSize, bool compensateLatency,
                            const std::function<void (double fraction)>& progress);
