#pragma once

#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <memory>
#include <vector>

// Drives a PluginProcessor the way a host does: layout, prepare, parameter
// changes through the parameter objects, blocks of audio.
struct ProcessorHarness
{
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();

    explicit ProcessorHarness (int channels = 2)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor->setBusesLayout (layout);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        return *processor->getValueTreeState().getParameter (id);
    }

    // Sets a parameter in its own units (dB, %, choice index, 0/1).
    void set (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    void prepare (double rate, int block) { processor->prepareToPlay (rate, block); }

    void process (juce::AudioBuffer<float>& buffer, bool hostBypassed = false)
    {
        juce::MidiBuffer midi;
        if (hostBypassed)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
    }

    // Runs `input` (one vector per channel) through in blocks of `block`.
    std::vector<std::vector<float>> run (const std::vector<std::vector<float>>& input, int block, bool hostBypassed = false)
    {
        auto output = input;
        const int total = static_cast<int> (input[0].size());
        for (int pos = 0; pos < total; pos += block)
        {
            const int n = std::min (block, total - pos);
            juce::AudioBuffer<float> buffer (static_cast<int> (input.size()), n);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, input[(size_t) ch].data() + pos, n);
            process (buffer, hostBypassed);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                std::copy (buffer.getReadPointer (ch), buffer.getReadPointer (ch) + n, output[(size_t) ch].begin() + pos);
        }
        return output;
    }
};

// A programme-like test signal: two sines and a little deterministic noise.
inline std::vector<float> testSignal (int length, double rate, float amplitude = 0.25f, unsigned seed = 1)
{
    std::vector<float> x ((size_t) length);
    unsigned state = seed;
    for (int i = 0; i < length; ++i)
    {
        state = state * 1664525u + 1013904223u;
        const float noise = (static_cast<float> (state >> 8) / 16777216.0f - 0.5f) * 0.1f;
        const double t = i / rate;
        x[(size_t) i] = amplitude * static_cast<float> (0.6 * std::sin (2 * M_PI * 110.0 * t) + 0.3 * std::sin (2 * M_PI * 1370.0 * t)) + amplitude * noise;
    }
    return x;
}

// The processor's state, as a host saves it.
inline juce::MemoryBlock saveState (PluginProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
