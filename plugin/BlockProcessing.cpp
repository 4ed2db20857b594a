// The audio thread's work on every block: slicing, then for each slice the
// latency-matched dry path, the models, the click-free Character change, the
// bypass crossfade and the fade around an oversampling switch, each a stage
// of its own. Nothing here allocates or locks.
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
    // The first two channels, the ones with a model, are processed in place.
    float* channels[2] {};
    for (int ch = 0; ch < numModels; ++ch)
        channels[ch] = buffer.getWritePointer (ch, pos);
    const float* const dry[2] { dryDelay.output (0), dryDelay.output (1) };

    dryDelay.process (channels, numModels, n);
    const bool bypassMixNeeded = bypassCrossfade.setBypassed (hostBypassed || bypassParameterOn());

    const int wanted = characterFromParameter();
    const auto transition = characterCrossfade.advance (wanted != activePreset, n, numModels);
    const int switchAt = transition.switchAt;

    if (switchAt < 0)
    {
        runModels (channels, 0, n, numModels);
    }
    else
    {
        if (switchAt > 0)
            runModels (channels, 0, switchAt, numModels);
        if (wanted != activePreset)
        {
            // The output is fully dry here, so the reconfiguration is inaudible.
            activePreset = wanted;
            for (auto& model : models)
                model.setCharacter (corvane::characterAt (wanted));
        }
        if (switchAt < n)
            runModels (channels, switchAt, n, numModels);
    }

    characterCrossfade.process (channels, dry, numModels, n, transition.steady);
    if (bypassMixNeeded)
        bypassCrossfade.process (channels, dry, numModels, n);
    switchFade.process (channels, numModels, n);
}

void PluginProcessor::runModels (float* const* channels, int from, int to, int numModels)
{
    updateModelGains (numModels);
    const int length = to - from;

    Model* ready[2] {};
    float* readyChannels[2] {};
    int numReady = 0;
    for (int ch = 0; ch < numModels; ++ch)
    {
        float* x = channels[ch] + from;
        auto& model = models[(size_t) ch];
        if (model.readyToProcess())
        {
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
