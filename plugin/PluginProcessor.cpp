#include "plugin/PluginProcessor.h"
#include "plugin/ParamIDs.h"
#include "plugin/ParameterLayout.h"
#include "editor/PluginEditor.h"

#include <cmath>

PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout()),
      configs (corvane::builtInConfigs())
{
    using namespace corvane;
    inputGainValue = apvts.getRawParameterValue (ParamID::InputGain);
    outputGainValue = apvts.getRawParameterValue (ParamID::OutputGain);
    presetValue = apvts.getRawParameterValue (ParamID::Preset);
    crossoverValue = apvts.getRawParameterValue (ParamID::Crossover);
    bypassValue = apvts.getRawParameterValue (ParamID::Bypass);
    oversamplingValue = apvts.getRawParameterValue (ParamID::Oversampling);
    bypassParameter = apvts.getParameter (ParamID::Bypass);

    apvts.addParameterListener (ParamID::Oversampling, this);
}

PluginProcessor::~PluginProcessor()
{
    apvts.removeParameterListener (corvane::ParamID::Oversampling, this);
    cancelPendingUpdate();
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    {
        const juce::ScopedLock lock (getCallbackLock());
        hostSampleRate = sampleRate > 0.0 ? sampleRate : 44100.0; // also catches NaN
        hostBlockSize = std::max (1, samplesPerBlock);
        const float preset = presetValue->load();
        activePreset = std::isfinite (preset) ? std::clamp (static_cast<int> (preset), 0, 2) : 0;
        appliedOversamplingMode = oversamplingValue->load() >= 0.5f ? 1 : 0;
    }
    setLatencySamples (appliedOversamplingMode == 0 ? 39 : 0);
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    buffer.clear();
}

void PluginProcessor::getStateInformation (juce::MemoryBlock&) {}
void PluginProcessor::setStateInformation (const void*, int) {}
void PluginProcessor::parameterChanged (const juce::String&, float) {}
void PluginProcessor::handleAsyncUpdate() {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
