#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/Characters.h"
#include "dsp/StereoTransformerKernel.h"
#include "dsp/TransformerModel.h"
#include "feedback/FeedbackSender.h"
#include "plugin/BypassCrossfade.h"
#include "plugin/CharacterCrossfade.h"
#include "plugin/DryDelay.h"
#include "plugin/OversamplingSwitchFade.h"
#include "plugin/OversamplingSwitchRequest.h"
#include "plugin/SignalActivity.h"
#include "plugin/StatePersistence.h"

#include <array>
#include <atomic>

class PluginProcessor;

// The plug-in's editor for a processor. Defined with the editor, so that a
// program that never shows one (the render tool) links neither the editor
// nor its art.
juce::AudioProcessorEditor* createPluginEditor (PluginProcessor&);

class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener,
                        public SignalActivity
{
public:
    using Model = corvane::TransformerChannel;
    using EditorFactory = juce::AudioProcessorEditor* (*) (PluginProcessor&);

    // With a null `editorFactory` the processor has no editor.
    explicit PluginProcessor (EditorFactory editorFactory = createPluginEditor);
    ~PluginProcessor() override;

    const juce::String getName() const override { return "CorvaneModel Emberline"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool supportsMPE() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The one program carries the plug-in's name: a VST3 host lists it in a
    // program list, and the format's reference validator rejects a nameless entry.
    const juce::String getProgramName (int) override { return getName(); }
    void changeProgramName (int, const juce::String&) override {}

    bool hasEditor() const override { return editorFactory != nullptr; }
    juce::AudioProcessorEditor* createEditor() override;

    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    // Single precision only: hosts fall back to it when double is not offered.
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { processAudio (buffer, false); }
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { processAudio (buffer, true); }

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // True while an oversampling change reported off the message thread
    // waits for the message thread.
    bool isOversamplingChangePending() const noexcept { return switchRequest->isPending(); }

    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }
    beta::FeedbackSender& getFeedbackSender() noexcept { return *feedbackSender; }

    // Read by the editor: the left model feeds the B-H scope; the stamp says
    // whether audio has been heard lately.
    corvane::ScopeFifo& getScope() noexcept { return models[0].scope(); }
    juce::uint32 getLastSignalMs() const noexcept override { return lastSignalMs.load (std::memory_order_relaxed); }

    // Inspection for tests and the render tool.
    double getHostSampleRate() const noexcept { return hostSampleRate; }
    int getHostBlockSize() const noexcept { return hostBlockSize; }
    int getActiveCharacter() const noexcept { return activePreset; }
    const Model& getModel (int channel) const noexcept { return models[(size_t) channel]; }
    struct CharacterTransition
    {
        CharacterCrossfade::State state;
        float fade;
    };
    CharacterTransition getCharacterTransition() const noexcept { return { characterCrossfade.state(), characterCrossfade.fade() }; }

    // For tests and benchmarks: run the models through their straightforward
    // per-channel code instead of the stereo kernel, or hold the kernel to an
    // older instruction set. Takes effect at the next prepareToPlay.
    void setModelArithmetic (bool reference, corvane::InstructionSet ceiling = corvane::InstructionSet::avx512) noexcept
    {
        referenceArithmeticWanted = reference;
        kernelCeiling = ceiling;
    }
    corvane::InstructionSet getKernelInstructionSet() const noexcept { return kernel.instructionSet(); }

private:
    void processAudio (juce::AudioBuffer<float>& buffer, bool hostBypassed);
    void processSlice (juce::AudioBuffer<float>& buffer, int pos, int n, int numModels, bool hostBypassed);
    void runModels (float* const* channels, int from, int to, int numModels);

    void configureModels();
    void updateModelGains (int numModels);
    void applyOversamplingChange();
    // Tells the host the latency of the models as they are configured now.
    // prepareToPlay (a host thread) and an oversampling change (the message
    // thread) both reconfigure; reports are serialised and each reads the
    // configuration as it stands, so the last report is always the true one.
    void reportLatency();
    int characterFromParameter() const noexcept;
    corvane::Oversampling oversamplingFromParameter() const noexcept;
    bool bypassParameterOn() const noexcept;

    const EditorFactory editorFactory;
    juce::SharedResourcePointer<beta::FeedbackSender> feedbackSender;
    juce::AudioProcessorValueTreeState apvts;
    std::array<Model, 2> models;
    corvane::StereoTransformerKernel kernel;
    bool referenceArithmeticWanted = false, referenceArithmetic = false;
    corvane::InstructionSet kernelCeiling = corvane::InstructionSet::avx512;

    std::atomic<float>* inputGainValue = nullptr;
    std::atomic<float>* outputGainValue = nullptr;
    std::atomic<float>* presetValue = nullptr;
    std::atomic<float>* hysteresisValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* oversamplingValue = nullptr;
    juce::RangedAudioParameter* bypassParameter = nullptr;

    double hostSampleRate = 44100.0;
    int32_t hostBlockSize = 0;
    corvane::Oversampling appliedOversampling = corvane::Oversampling::fourTimes;

    // The audio path around the models, each stage in the order a slice
    // meets it (BlockProcessing.cpp).
    DryDelay dryDelay;
    CharacterCrossfade characterCrossfade;
    int32_t activePreset = 0; // the Character the models are configured with
    BypassCrossfade bypassCrossfade;
    OversamplingSwitchFade switchFade;

    OversamplingSwitchRequest::Ptr switchRequest;
    std::atomic<bool> shuttingDown { false }; // ends a switch's fade-out wait early
    std::atomic<juce::uint32> lastBlockMs { 0 };
    std::atomic<juce::uint32> lastSignalMs { 0 };
    std::atomic<int32_t> lastBlockSize { 0 };

    StatePersistence statePersistence;
    juce::CriticalSection latencyReportLock; // reentrant: a host may prepare again from inside the report

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
