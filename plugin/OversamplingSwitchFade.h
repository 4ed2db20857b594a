#pragma once

#include <atomic>
#include <cstdint>

// The output fade around an oversampling switch, and the handshake with the
// message thread that makes the switch: the message thread asks for a
// fade-out, the audio thread reports silence, the message thread reconfigures
// and has the output fade back in once the new dry delay has passed.
class OversamplingSwitchFade
{
public:
    // Numbered as the handshake has always stored them.
    enum class State : int32_t
    {
        idle = 0,             // the gain rises to 1 (after the hold)
        fadeOutRequested = 1, // set by the message thread; the gain falls to 0
        silent = 2            // set by the audio thread once the gain is 0
    };

    // A 5 ms fade at `sampleRate`; then reset().
    void prepare (double sampleRate) noexcept;
    // Idle at full gain.
    void reset() noexcept;

    // Message thread: asks the audio thread to fade out.
    void requestFadeOut() noexcept { handshake.store (State::fadeOutRequested); }
    // Message thread: true until the audio thread has gone silent (or reset()).
    bool isFadingOut() const noexcept { return handshake.load() == State::fadeOutRequested; }
    // Under the callback lock, after the switch: silence for `holdSamples`, then fade in.
    void fadeInAfter (int holdSamples) noexcept;

    // Applies the fade to the next `n` samples of `numChannels` channels.
    void process (float* const* channels, int numChannels, int n) noexcept;

private:
    std::atomic<State> handshake { State::idle };
    float gain = 1.0f;
    float gainStep = 0.0f;
    int32_t hold = 0;
};
