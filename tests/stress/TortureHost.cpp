#include "tests/stress/TortureHost.h"

#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

namespace
{
constexpr int maxBlock = 8192;
// The hottest input is +40 dBFS (100). A bypass passes it unchanged, and
// during a Character change the dry signal is matched to the wet level with a
// gain of up to 16, frozen when the change starts: a burst arriving then may
// come out 16 times louder. Anything beyond that is a fault.
constexpr float hottestInput = 100.0f;
constexpr float outputBound = 16.0f * hottestInput * 1.01f;
constexpr float silenceThreshold = 1.0e-3f;
constexpr double decayStepSeconds = 0.6;
constexpr double decayLimitSeconds = 12.0;
constexpr double rates[] { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 };
const char* const automatedIds[] { "inputGain", "outputGain", "crossover", "preset", "bypass" };
const char* const allIds[] { "inputGain", "outputGain", "crossover", "preset", "bypass", "oversampling" };

class Random
{
public:
    explicit Random (std::uint32_t seed) : engine (seed) {}
    int between (int low, int high) { return std::uniform_int_distribution<int> (low, high) (engine); }
    float unit() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (engine); }
    bool chance (double p) { return std::bernoulli_distribution (p) (engine); }

private:
    std::mt19937 engine;
};

enum class Input
{
    silence,
    programme,
    square,
    hotBurst,
    denormals,
    nonFinite
};

Input pickInput (Random& random)
{
    const int roll = random.between (0, 99);
    if (roll < 40) return Input::programme;
    if (roll < 55) return Input::silence;
    if (roll < 70) return Input::square;
    if (roll < 80) return Input::hotBurst;
    if (roll < 90) return Input::denormals;
    return Input::nonFinite;
}

void fill (juce::AudioBuffer<float>& buffer, int n, Input kind, Random& random, std::int64_t& clock)
{
    const float level = random.unit();
    const int period = random.between (2, 400);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        auto* x = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            const auto t = clock + i;
            switch (kind)
            {
                case Input::silence: x[i] = 0.0f; break;
                case Input::programme: x[i] = level * (0.6f * std::sin (0.013f * (float) (t % 100000)) + 0.4f * (random.unit() - 0.5f)); break;
                case Input::square: x[i] = (t / period) % 2 == 0 ? 1.0f : -1.0f; break;
                case Input::hotBurst: x[i] = hottestInput * std::sin (0.05f * (float) (t % 100000)); break;
                case Input::denormals: x[i] = (random.chance (0.5) ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min() * (float) random.between (1, 1000); break;
                case Input::nonFinite:
                    x[i] = random.chance (0.3) ? std::numeric_limits<float>::quiet_NaN()
                         : random.chance (0.5) ? std::numeric_limits<float>::infinity()
                                               : -std::numeric_limits<float>::infinity();
                    break;
            }
        }
    }
    clock += n;
}

// Everything the audio thread does, and what the message thread needs to know of it.
class TortureRun
{
public:
    TortureRun (const TortureOptions& o, const std::function<void (double)>& p)
        : options (o), progress (p), audioRandom (o.seed), hostRandom (o.seed ^ 0x9e3779b9u)
    {
    }

    TortureReport run()
    {
        std::thread audio ([this] { audioThread(); });
        messageThread();
        audio.join();
        return report;
    }

private:
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.getValueTreeState().getParameter (id); }

    void fault (const juce::String& what)
    {
        const std::lock_guard lock (faultMutex);
        if (report.firstFault.empty())
            report.firstFault = what.toStdString();
    }

    bool faulted()
    {
        const std::lock_guard lock (faultMutex);
        return ! report.firstFault.empty();
    }

    // One host block, under the callback lock as hosts hold it, with every
    // per-block check.
    void processBlock (int n)
    {
        block.setSize (channels, n, false, false, true);
        juce::MidiBuffer midi;
        std::size_t allocations = 0;
        {
            const juce::ScopedLock lock (processor.getCallbackLock());
            const testsupport::ScopedAllocationCounter counter;
            processor.processBlock (block, midi);
            allocations = counter.count();
        }
        report.audioThreadAllocations += allocations;
        if (allocations != 0)
            fault ("allocation on the audio thread");
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float y = block.getSample (ch, i);
                if (! std::isfinite (y) || std::abs (y) > outputBound)
                    fault ("output " + juce::String (y) + " at " + juce::String (rate) + " Hz");
                else
                    report.peakOutput = std::max (report.peakOutput, std::abs (y));
            }
        report.samples += n;
        ++report.blocks;
    }

    void processSilence (double seconds)
    {
        for (auto left = (std::int64_t) (seconds * rate); left > 0;)
        {
            const int n = (int) std::min<std::int64_t> (left, audioRandom.between (1, maxBlock));
            block.setSize (channels, n, false, false, true);
            block.clear();
            processBlock (n);
            left -= n;
        }
    }

    // The audio thread touches parameters only after passing here: while the
    // message thread checks a saved state, nothing changes under it.
    void waitOutStateCheck()
    {
        while (automationPaused.load())
        {
            automationPausedSeen = true;
            processSilence (0.001);
        }
    }

    void automate()
    {
        waitOutStateCheck();
        if (audioRandom.chance (0.2))
            parameter (automatedIds[audioRandom.between (0, 4)]).setValueNotifyingHost (audioRandom.unit());
    }

    // A new layout while no switch runs (hosts change layouts on an inactive
    // instance); the prepare itself may meet a switch, as it can in a host.
    void startSession()
    {
        holdSwitches();
        rate = rates[audioRandom.between (0, (int) std::size (rates) - 1)];
        channels = audioRandom.chance (0.5) ? 2 : 1;
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        processor.setBusesLayout (layout);
        checksRunning = false;
        processor.prepareToPlay (rate, audioRandom.between (1, maxBlock));
        ++report.sessions;
    }

    // Stops the message thread's switches and waits, still processing, until
    // none is under way.
    void holdSwitches()
    {
        checksRunning = true;
        while (switchInFlight.load())
            processSilence (0.002); // the switch waits for the audio thread to fade out
    }

    // With the dry path fully engaged, an impulse comes out exactly the
    // reported latency later.
    void checkLatency()
    {
        waitOutStateCheck();
        parameter ("bypass").setValueNotifyingHost (1.0f);
        processSilence (0.1); // the crossfade and any switch fade settle
        const int n = 256;
        block.setSize (channels, n, false, false, true);
        block.clear();
        for (int ch = 0; ch < channels; ++ch)
            block.setSample (ch, 0, 0.5f);
        processBlock (n);
        int peakAt = 0;
        for (int i = 1; i < n; ++i)
            if (std::abs (block.getSample (0, i)) > std::abs (block.getSample (0, peakAt)))
                peakAt = i;
        if (peakAt != processor.getLatencySamples())
            fault ("latency " + juce::String (processor.getLatencySamples()) + " reported, " + juce::String (peakAt) + " real");
        ++report.latencyChecks;
    }

    // Once the input stops, the output dies away: no self-oscillation and no
    // drift. A hot session can leave a slow tail: the highest-permeability
    // character's magnetizing corner lies near 0.1 Hz (a time constant of
    // about 1.6 s), so the check waits several of those before it calls a
    // tail sustained.
    void checkDecay()
    {
        waitOutStateCheck();
        parameter ("bypass").setValueNotifyingHost (0.0f);
        const int n = std::max (1, (int) (0.01 * rate));
        float level = 0.0f;
        for (double waited = 0.0; waited < decayLimitSeconds; waited += decayStepSeconds)
        {
            processSilence (decayStepSeconds);
            block.setSize (channels, n, false, false, true);
            block.clear();
            processBlock (n);
            level = block.getMagnitude (0, n);
            if (level <= silenceThreshold)
                return;
        }
        fault ("output does not decay at " + juce::String (rate) + " Hz: " + juce::String (level));
    }

    void audioThread()
    {
        const auto budgetPerSession = std::max<std::int64_t> (options.samples / 12, 20000);
        while (report.samples < options.samples && ! faulted())
        {
            startSession();
            const auto sessionEnd = std::min (options.samples, report.samples + budgetPerSession);
            std::int64_t clock = 0;
            while (report.samples < sessionEnd && ! faulted())
            {
                automate();
                const int n = audioRandom.between (1, maxBlock);
                block.setSize (channels, n, false, false, true);
                fill (block, n, pickInput (audioRandom), audioRandom, clock);
                processBlock (n);
                progressDone = (double) report.samples / (double) options.samples;
            }
            holdSwitches();
            checkLatency();
            checkDecay();
            processor.releaseResources();
        }
        finished = true;
    }

    void flipOversampling()
    {
        switchInFlight = true;
        if (! checksRunning.load())
        {
            auto& p = parameter ("oversampling");
            p.setValueNotifyingHost (p.getValue() >= 0.5f ? 0.0f : 1.0f);
            ++report.oversamplingSwitches;
        }
        switchInFlight = false;
    }

    // A state saved while audio runs loads into a fresh instance with the
    // same parameters.
    void checkState()
    {
        automationPausedSeen = false;
        automationPaused = true;
        while (! automationPausedSeen.load() && ! finished.load())
            juce::Thread::sleep (1);
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        PluginProcessor restored;
        restored.setStateInformation (saved.getData(), (int) saved.getSize());
        // Compared as the host shows them: a Bool keeps whatever normalised
        // value it was given, but only which side of 0.5 it is on counts.
        for (const auto* id : allIds)
        {
            const auto live = parameter (id).getCurrentValueAsText();
            const auto loaded = restored.getValueTreeState().getParameter (id)->getCurrentValueAsText();
            if (live != loaded)
                fault (juce::String ("state restored ") + id + " as " + loaded + ", not " + live);
        }
        automationPaused = false;
        ++report.stateChecks;
    }

    void messageThread()
    {
        double reported = 0.0;
        while (! finished.load())
        {
            deliverQueuedMessages();
            if (hostRandom.chance (0.05))
                flipOversampling();
            if (hostRandom.chance (0.01))
                checkState();
            if (progress && progressDone.load() >= reported + 0.05)
                progress (reported = progressDone.load());
            juce::Thread::sleep (1);
        }
        deliverQueuedMessages();
    }

    const TortureOptions options;
    std::function<void (double)> progress;
    PluginProcessor processor;
    juce::AudioBuffer<float> block { 2, maxBlock };
    Random audioRandom;
    Random hostRandom;
    double rate = 44100.0;
    int channels = 2;

    std::atomic<bool> finished { false };
    std::atomic<bool> checksRunning { false };
    std::atomic<bool> switchInFlight { false };
    std::atomic<bool> automationPaused { false };
    std::atomic<bool> automationPausedSeen { false };
    std::atomic<double> progressDone { 0.0 };

    std::mutex faultMutex;
    TortureReport report;
};
} // namespace

TortureReport runTorture (const TortureOptions& options, const std::function<void (double)>& progress)
{
    TortureRun run (options, progress);
    return run.run();
}
