// Changing the oversampling mode while audio runs: the message thread asks the
// audio thread to fade out, waits a bounded time, reconfigures under the
// callback lock and reports the new latency; the audio thread stays silent for
// the new dry delay and fades back in.
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

void PluginProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID != corvane::ParamID::Oversampling)
        return;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
        switchRequest->runNow();
    else
        switchRequest->requestAsync(); // several reports collapse into one
}

void PluginProcessor::applyOversamplingChange()
{
    const auto wantMode = oversamplingFromParameter();

    int blockLength = 0;
    double rate = 44100.0;
    {
        const juce::ScopedLock lock (getCallbackLock());
        if (wantMode == appliedOversampling)
            return;
        if (hostBlockSize <= 0)
        {
            appliedOversampling = wantMode; // the next prepareToPlay configures everything
            return;
        }
        blockLength = std::max (static_cast<int> (hostBlockSize), static_cast<int> (lastBlockSize.load (std::memory_order_relaxed)));
        rate = hostSampleRate;
    }

    // Fade out first, but only when audio seems to be running: a stopped host
    // would never answer.
    if (const auto lastBlock = lastBlockMs.load (std::memory_order_relaxed); lastBlock != 0)
    {
        const auto blockMs = static_cast<juce::uint32> (std::min (std::ceil (blockLength * 1000.0 / rate), 400.0));
        const auto idleFor = juce::Time::getMillisecondCounter() - lastBlock;
        if (idleFor < 2 * blockMs + 100)
        {
            switchFade.requestFadeOut();
            const auto start = juce::Time::getMillisecondCounter();
            while (switchFade.isFadingOut() && juce::Time::getMillisecondCounter() - start < 2 * blockMs + 50
                   && ! shuttingDown.load())
                juce::Thread::sleep (1);
        }
    }
    if (shuttingDown.load())
        return; // the processor is going away: nothing left to reconfigure

    {
        const juce::ScopedLock lock (getCallbackLock());
        appliedOversampling = wantMode;
        activePreset = characterFromParameter();
        configureModels();
        switchFade.fadeInAfter (dryDelay.delay());
    }
    reportLatency();
}
