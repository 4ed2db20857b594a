#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A host that does everything hosts do to a processor, at random but
// reproducibly from a seed: block sizes from 1 to 8192 changing every block
// (also longer than prepared), every parameter automated at random moments,
// oversampling switched from the message thread while audio runs, prepare
// and release cycles at 8 kHz to 384 kHz in mono and stereo, and inputs of
// silence, full-scale squares, +40 dBFS bursts, denormals, NaN and infinity.
// The audio runs on a thread of its own; the calling thread must be JUCE's
// message thread and serves as the host's.
struct TortureOptions
{
    std::int64_t samples = 1'000'000; // audio to push through, over all sessions
    std::uint32_t seed = 1;
};

struct TortureReport
{
    std::int64_t samples = 0;
    std::int64_t blocks = 0;
    int sessions = 0;
    int oversamplingSwitches = 0;
    int stateChecks = 0;
    int latencyChecks = 0;
    std::size_t audioThreadAllocations = 0;
    float peakOutput = 0.0f;
    std::string firstFault; // empty when every check held

    bool passed() const { return firstFault.empty(); }
};

// Checks, every block: output finite and bounded, no allocation on the audio
// thread. Every session: the reported latency equals the dry path's real
// delay once settled, and the output decays to silence once the input stops.
// Repeatedly: a state saved while audio runs restores the same parameters.
// progress receives the fraction done now and then.
TortureReport runTorture (const TortureOptions& options, const std::function<void (double)>& progress = {});
