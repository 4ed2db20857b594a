#pragma once

#include <cstdint>
#include <vector>

// The click-free Character change: the output fades to the level-matched dry
// signal, the models take the new Character while only dry is heard, the dry
// holds while the models settle, and the output fades back. Power followers
// on the models' output and on the dry signal set the level match.
class CharacterCrossfade
{
public:
    // Numbered as the processor reports them to tests.
    enum class State : int32_t
    {
        idle = 0,
        fadingToDry = 1,
        holding = 2,
        fadingBack = 3
    };

    // What one slice holds for the models.
    struct Slice
    {
        bool steady = true; // no transition: the models' output passes untouched
        int switchAt = -1;  // the models take the new Character after this many samples; -1: not in this slice
    };

    // Fade and hold times for `sampleRate`, curves for blocks of up to `maxBlockSize`; then reset().
    void prepare (double sampleRate, int maxBlockSize);
    // Ends any transition and forgets the followers; keeps the allocations.
    void reset() noexcept;

    // Moves the transition over the next `n` samples. `changeWanted`: the
    // Character asked for differs from the one the models have.
    Slice advance (bool changeWanted, int n, int numChannels) noexcept;
    // Feeds the followers with the models' output `wet` and the delayed
    // input `dry`, then mixes the transition into `wet` unless the slice is steady.
    void process (float* const* wet, const float* const* dry, int numChannels, int n, bool steady) noexcept;

    State state() const noexcept { return current; }
    float fade() const noexcept { return amount; }

private:
    State current = State::idle;
    float amount = 0.0f; // 0 the models, 1 level-matched dry
    float step = 0.0f;
    int32_t holdSamples = 0;
    int32_t holdCounter = 0;
    std::vector<float> curve; // per-sample amounts of one slice
    float wetPower[2] {};
    float dryPower[2] {};
    float levelMatchGain[2] { 1.0f, 1.0f };
    float powerSmoothing = 0.0f;
};
