/*
 * Ties the host's calls to the parameters and the models. The constructor caches pointers to the
 * parameters' atomic values; prepareToPlay turns those values into the applied settings,
 * configures each stage from them under the callback lock, then reports the latency with that lock
 * released. Saved state passes through statePersistence to and from the value tree state.
 */
#include "plugin/PluginProcessor.h"
#include "plugin/ParamIDs.h"
#include "plugin/ParameterLayout.h"

#include <cmath>

PluginProcessor::PluginProcessor (EditorFactory factory)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      editorFactory (factory),
      apvts (*this, nullptr, "Parameters", createParameterLayout())
{
    using namespace corvane;
    inputGainValue = apvts.getRawParameterValue (ParamID::InputGain);
    outputGainValue = apvts.getRawParameterValue (ParamID::OutputGain);
    presetValue = apvts.getRawParameterValue (ParamID::Preset);
    hysteresisValue = apvts.getRawParameterValue (ParamID::Hysteresis);
    bypassValue = apvts.getRawParameterValue (ParamID::Bypass);
    oversamplingValue = apvts.getRawParameterValue (ParamID::Oversampling);
    bypassParameter = apvts.getParameter (ParamID::Bypass);

    switchRequest = new OversamplingSwitchRequest ([this] { applyOversamplingChange(); });
    // Registered last, because parameterChanged dereferences switchRequest without a null check.
    apvts.addParameterListener (ParamID::Oversampling, this);
}

PluginProcessor::~PluginProcessor()
{
    // Hosts destroy instances on any thread, possibly while a switch waits
    // for its fade-out on the message thread: stop new reports, cut that wait
    // short, then wait for the switch to leave before any member goes.
    apvts.removeParameterListener (corvane::ParamID::Oversampling, this);
    shuttingDown.store (true);
    switchRequest->detach();
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

// Accepts mono to mono and stereo to stereo. Mono in with stereo out is refused, and so is a pair
// of disabled buses, although they match.
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    return in == out && (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

int PluginProcessor::characterFromParameter() const noexcept
{
    const float value = presetValue != nullptr ? presetValue->load() : 0.0f;
    // The finite check comes first because converting NaN or infinity to int is undefined. The
    // cast truncates, so 1.0 gives index 1; the clamp keeps the index inside the character table.
    return std::isfinite (value) ? std::clamp (static_cast<int> (value), 0, corvane::numCharacters - 1) : 0;
}

corvane::Oversampling PluginProcessor::oversamplingFromParameter() const noexcept
{
    // Index 0 is "4x", 1 "Off".
    return (oversamplingValue != nullptr && oversamplingValue->load() >= 0.5f) ? corvane::Oversampling::off : corvane::Oversampling::fourTimes;
}

bool PluginProcessor::bypassParameterOn() const noexcept
{
    return bypassValue != nullptr && bypassValue->load() >= 0.5f;
}

void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    {
        const juce::ScopedLock lock (getCallbackLock());
        // An infinite rate is as unusable as a zero one.
        hostSampleRate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : 44100.0;
        // At least 1, since applyOversamplingChange takes a size of 0 to mean that nothing has
        // been prepared yet.
        hostBlockSize = std::max (1, samplesPerBlock);
        activePreset = characterFromParameter();
        appliedOversampling = oversamplingFromParameter();
        referenceArithmetic = referenceArithmeticWanted;
        kernel.prepare (kernelCeiling);

        dryDelay.prepare (hostBlockSize);
        characterCrossfade.prepare (hostSampleRate, hostBlockSize);
        // Needs the rate, block size, Character and oversampling mode set above. It also sets the
        // dry delay from the models' latency and resets the crossfade, so both are prepared before
        // it.
        configureModels();

        bypassCrossfade.prepare (hostSampleRate, hostBlockSize);
        bypassCrossfade.reset (bypassParameterOn());
        switchFade.prepare (hostSampleRate);
    }
    // Called after the scope closes: the callback lock is reentrant, so inside the scope it would
    // still be held during the call to the host.
    reportLatency();
}

void PluginProcessor::reportLatency()
{
    // Taken before the callback lock, and held until the host has been told, so that an older
    // latency cannot be reported after a newer one.
    const juce::ScopedLock reporting (latencyReportLock);
    int latency = 0;
    {
        const juce::ScopedLock lock (getCallbackLock());
        // One model is enough, as configureModels gives both the same settings.
        latency = models[0].latency();
    }
    setLatencySamples (latency); // outside the callback lock: hosts call back from here
}

void PluginProcessor::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());
    for (auto& model : models)
    {
        model.scope().reset();
        model.resetProcessingState();
    }
    dryDelay.reset();
}

void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    statePersistence.write (apvts, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // When read yields no tree, the current parameters stay as they are.
    if (const auto tree = statePersistence.read (data, sizeInBytes, apvts))
        apvts.replaceState (*tree);
}
