// The audio thread's work on every block: slicing, the latency-matched dry
// path, the models, the click-free Character change, the bypass crossfade and
// the fade around an oversampling switch. Nothing here allocates or locks.
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace
{
// 0 means "never" to the readers of the activity stamps.
juce::uint32 nonZeroMillisecondCounter() noexcept
{
    const auto now = juce::Time::getMillisecondCounter();
    return now == 0 ? 1u : now;
}
} // namespace

void PluginProcessor::processAudio (juce::AudioBuffer<float>& buffer, bool hostBypassed)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    const int numModels = std::min (numChannels, 2);

    const auto now = nonZeroMillisecondCounter();
    lastBlockMs.store (now, std::memory_order_relaxed);
    lastBlockSize.store (numSamples, std::memory_order_relaxed);

    if (numChannels > 0 && ! buffer.hasBeenCleared())
    {
        for (int ch = 0; ch < numModels; ++ch)
        {
            if (buffer.getMagnitude (ch, 0, numSamples) > 0.001f)
            {
                lastSignalMs.store (now, std::memory_order_relaxed);
                break;
            }
        }
    }

    if (hostBlockSize <= 0)
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        return;
    }

    for (int pos = 0; pos < numSamples; pos += hostBlockSize)
        processSlice (buffer, pos, std::min (numSamples - pos, static_cast<int> (hostBlockSize)), numModels, hostBypassed);
}

void PluginProcessor::processSlice (juce::AudioBuffer<float>& buffer, int pos, int n, int numModels, bool hostBypassed)
{
    captureDry (buffer, pos, n, numModels);

    const bool bypassed = hostBypassed || bypassParameterOn();
    if (const float target = bypassed ? 1.0f : 0.0f; target != bypassMix.target)
        bypassMix.setTarget (target, bypassMix.rampLength <= 0); // no ramp length: jump
    const bool mixNeeded = bypassed || bypassMix.countdown > 0;

    const int wanted = characterFromParameter();
    int switchAt = -1;
    const bool steady = ! advanceCharacterTransition (wanted, n, numModels, switchAt);

    if (switchAt < 0)
    {
        runModels (buffer, pos, 0, n, numModels);
    }
    else
    {
        if (switchAt > 0)
            runModels (buffer, pos, 0, switchAt, numModels);
        if (wanted != activePreset)
        {
            // The output is fully dry here, so the reconfiguration is inaudible.
            activePreset = wanted;
            applyCharacter (models[0], wanted);
            applyCharacter (models[1], wanted);
        }
        if (switchAt < n)
            runModels (buffer, pos, switchAt, n, numModels);
    }

    followPowerAndMixTransition (buffer, pos, n, numModels, steady);
    if (mixNeeded)
        mixBypass (buffer, pos, n, numModels);
    fadeAroundOversamplingSwitch (buffer, pos, n, numModels);
}

// The first two channels, the ones with a model, keep a dry copy.
void PluginProcessor::captureDry (juce::AudioBuffer<float>& buffer, int pos, int n, int numModels)
{
    if (numModels == 0)
        return;

    for (int ch = 0; ch < numModels; ++ch)
    {
        const float* in = buffer.getReadPointer (ch, pos);
        float* dry = dryBuffer.getWritePointer (ch);
        float* line = dryDelayLines[ch];
        int w = dryWriteIndex;
        for (int i = 0; i < n; ++i)
        {
            // Write before read: a delay of 0 passes the input straight through.
            // A NaN or infinity from the host would poison every mix with the
            // dry signal (bypass crossfade, Character fade), so it becomes 0
            // here as it does in the models; finite input stays bit-exact.
            line[w] = std::isfinite (in[i]) ? in[i] : 0.0f;
            int r = w - dryDelaySamples;
            if (r < 0)
                r += dryLineLength;
            dry[i] = line[r];
            if (++w == dryLineLength)
                w = 0;
        }
    }
    dryWriteIndex = (dryWriteIndex + n) % dryLineLength;
}

// Returns false when no transition is running (the slice is steady).
bool PluginProcessor::advanceCharacterTransition (int wanted, int n, int numModels, int& switchAt)
{
    switch (presetFadeState)
    {
        case 0:
            if (wanted == activePreset)
                return false;
            for (int ch = 0; ch < numModels; ++ch)
            {
                float g = std::sqrt ((wetPower[ch] + 1e-10f) / (dryPower[ch] + 1e-10f));
                levelMatchGain[ch] = std::isfinite (g) ? std::clamp (g, 0.0625f, 16.0f) : 1.0f;
            }
            presetFadeState = 1;
            break;
        case 1:
            if (wanted == activePreset)
                presetFadeState = 3; // turned back before the switch
            break;
        default:
            if (wanted != activePreset)
                presetFadeState = 1;
            break;
    }

    switchAt = -1;
    for (int i = 0; i < n; ++i)
    {
        switch (presetFadeState)
        {
            case 3:
                presetFade = std::max (presetFade - presetFadeStep, 0.0f);
                if (presetFade <= 0.0f)
                    presetFadeState = 0;
                break;
            case 2:
                if (presetHoldCounter-- <= 1)
                    presetFadeState = 3;
                break;
            case 1:
                presetFade = std::min (presetFade + presetFadeStep, 1.0f);
                if (presetFade >= 1.0f)
                {
                    presetFadeState = 2;
                    presetHoldCounter = presetHoldSamples;
                    switchAt = i + 1;
                }
                break;
            default:
                break;
        }
        presetFadeCurve[(size_t) i] = presetFade;
    }
    return true;
}

void PluginProcessor::runModels (juce::AudioBuffer<float>& buffer, int pos, int from, int to, int numModels)
{
    updateModelGains (numModels);
    const int length = to - from;

    Model* ready[2] {};
    float* readyChannels[2] {};
    int numReady = 0;
    for (int ch = 0; ch < numModels; ++ch)
    {
        float* x = buffer.getWritePointer (ch, pos + from);
        if (x == nullptr)
            continue;
        auto& model = models[(size_t) ch];
        if (model.readyToProcess())
        {
            model.snapRamps = false;
            ready[numReady] = &model;
            readyChannels[numReady++] = x;
        }
        else
        {
            std::fill (x, x + length, 0.0f);
        }
    }

    if (referenceArithmetic)
    {
        for (int i = 0; i < numReady; ++i)
            ready[i]->processChunk (readyChannels[i], readyChannels[i], length);
    }
    else
    {
        kernel.process (ready, readyChannels, numReady, length);
    }
}

void PluginProcessor::followPowerAndMixTransition (juce::AudioBuffer<float>& buffer, int pos, int n, int numModels, bool steady)
{
    for (int ch = 0; ch < numModels; ++ch)
    {
        float* y = buffer.getWritePointer (ch, pos);
        const float* d = dryBuffer.getReadPointer (ch);

        // The followers hear the model before the transition mix.
        float wet = wetPower[ch], dry = dryPower[ch];
        for (int i = 0; i < n; ++i)
        {
            wet += powerSmoothing * (y[i] * y[i] - wet);
            dry += powerSmoothing * (d[i] * d[i] - dry);
        }
        wetPower[ch] = std::isfinite (wet) ? wet : 0.0f;
        dryPower[ch] = std::isfinite (dry) ? dry : 0.0f;

        if (steady)
            continue;
        const float g = levelMatchGain[ch];
        for (int i = 0; i < n; ++i)
        {
            const float f = presetFadeCurve[(size_t) i];
            if (f >= 1.0f)
                y[i] = g * d[i];
            else if (f > 0.0f)
                y[i] = (1.0f - f) * y[i] + f * g * d[i];
        }
    }
}

void PluginProcessor::mixBypass (juce::AudioBuffer<float>& buffer, int pos, int n, int numModels)
{
    for (int i = 0; i < n; ++i)
        bypassMixCurve[(size_t) i] = bypassMix.advance();

    for (int ch = 0; ch < numModels; ++ch)
    {
        float* y = buffer.getWritePointer (ch, pos);
        const float* d = dryBuffer.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
        {
            const float m = bypassMixCurve[(size_t) i];
            // Fully bypassed is exactly the delayed input, not a near copy.
            y[i] = m >= 1.0f ? d[i] : (1.0f - m) * y[i] + m * d[i];
        }
    }
}

void PluginProcessor::fadeAroundOversamplingSwitch (juce::AudioBuffer<float>& buffer, int pos, int n, int numModels)
{
    const int state = switchState.load();
    const float goal = state != 0 ? 0.0f : 1.0f;
    if (switchGain == goal && goal == 1.0f)
        return;

    float* channels[2] {};
    for (int ch = 0; ch < numModels; ++ch)
        channels[ch] = buffer.getWritePointer (ch, pos);

    for (int i = 0; i < n; ++i)
    {
        if (switchGain < goal)
        {
            if (switchHold > 0)
                --switchHold;
            else
                switchGain = std::min (switchGain + switchGainStep, goal);
        }
        else
        {
            switchGain = std::max (switchGain - switchGainStep, goal);
        }
        for (int ch = 0; ch < numModels; ++ch)
            channels[ch][i] *= switchGain;
    }

    if (state == 1 && switchGain <= 0.0f)
    {
        int expected = 1;
        switchState.compare_exchange_strong (expected, 2);
    }
}
