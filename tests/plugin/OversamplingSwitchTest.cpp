#include "ProcessorHarness.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// Output of a fully bypassed processor fed with a constant 1: the dry path
// times the switch fade, which makes the fade itself visible.
std::vector<float> bypassedOnes (ProcessorHarness& h, int length)
{
    const std::vector<float> ones ((size_t) length, 1.0f);
    return h.run ({ ones, ones }, 512)[0];
}
} // namespace

TEST (OversamplingSwitch, WhileIdleReconfiguresAtOnceThenFadesIn)
{
    ProcessorHarness h;
    h.set ("bypass", 1.0f);
    h.prepare (48000.0, 512);
    EXPECT_EQ (h.processor->getLatencySamples(), 39);

    h.set ("oversampling", 1.0f); // message thread, no audio yet: no wait
    EXPECT_EQ (h.processor->getLatencySamples(), 0);
    h.set ("oversampling", 0.0f);
    EXPECT_EQ (h.processor->getLatencySamples(), 39);

    // Silent for the new dry delay (39), then a 5 ms fade: 241 samples at 48 kHz.
    const auto out = bypassedOnes (h, 1024);
    for (int i = 0; i < 39; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_GT (out[39], 0.0f);
    EXPECT_LT (out[39 + 239], 1.0f);
    EXPECT_EQ (out[39 + 240], 1.0f);
    EXPECT_EQ (out[1000], 1.0f);
}

TEST (OversamplingSwitch, BeforePrepareIsOnlyRecorded)
{
    ProcessorHarness h;
    h.set ("oversampling", 1.0f);
    h.prepare (44100.0, 256);
    EXPECT_EQ (h.processor->getLatencySamples(), 0);
    EXPECT_EQ (h.processor->getModel (0).oversampling(), corvane::Oversampling::off);
}

TEST (OversamplingSwitch, FromAnotherThreadIsDeferredToTheMessageThread)
{
    ProcessorHarness h;
    h.prepare (48000.0, 512);
    std::thread automation ([&] { h.set ("oversampling", 1.0f); });
    automation.join();
    EXPECT_EQ (h.processor->getLatencySamples(), 39);

    EXPECT_TRUE (h.processor->isOversamplingChangePending());
    deliverQueuedMessages();
    EXPECT_EQ (h.processor->getLatencySamples(), 0);
    EXPECT_FALSE (h.processor->isOversamplingChangePending());
}

// Hosts destroy instances on threads of their own, right after a setting
// changed. Neither a queued nor a running switch may touch the destroyed
// processor, and destruction must not sit out the switch's fade-out wait.
TEST (OversamplingSwitch, DestroyedOnAnotherThreadWhileASwitchIsQueuedOrRunning)
{
    for (const bool switchRunning : { false, true })
    {
        SCOPED_TRACE (switchRunning ? "running" : "queued");
        auto h = std::make_unique<ProcessorHarness>();
        h->prepare (48000.0, 16384); // blocks of 341 ms: the fade-out wait lasts up to 732 ms
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        h->process (block); // audio seems to run, and nobody will answer the handshake

        std::thread automation ([&] { h->set ("oversampling", 1.0f); });
        automation.join();
        ASSERT_TRUE (h->processor->isOversamplingChangePending());

        juce::uint32 destroyedAfterMs = 0;
        std::thread host ([&] {
            if (switchRunning)
                std::this_thread::sleep_for (std::chrono::milliseconds (50)); // the switch is in its wait now
            const auto start = juce::Time::getMillisecondCounter();
            h.reset();
            destroyedAfterMs = juce::Time::getMillisecondCounter() - start;
        });
        if (switchRunning)
            deliverQueuedMessages(); // runs the switch while the host destroys the instance
        host.join();
        deliverQueuedMessages(); // a delivery after destruction finds nothing to do

        EXPECT_LT (destroyedAfterMs, 300u);
    }
}

TEST (OversamplingSwitch, WhileAudioRunsFadesOutSwitchesAndFadesInWithoutClicks)
{
    ProcessorHarness h;
    h.prepare (48000.0, 256);
    std::atomic<bool> running { true };
    std::vector<float> recorded;
    recorded.reserve (48000 * 4);

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        double phase = 0.0;
        while (running.load())
        {
            for (int i = 0; i < 256; ++i)
            {
                const float s = 0.5f * (float) std::sin (phase);
                phase += 2.0 * juce::MathConstants<double>::pi * 100.0 / 48000.0;
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            {
                // Hosts hold the callback lock around every block.
                const juce::ScopedLock lock (h.processor->getCallbackLock());
                h.process (buffer);
            }
            if (recorded.size() + 256 <= recorded.capacity())
                recorded.insert (recorded.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    const auto before = juce::Time::getMillisecondCounter();
    h.set ("oversampling", 1.0f);
    const auto waited = juce::Time::getMillisecondCounter() - before;
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    running = false;
    audio.join();

    EXPECT_EQ (h.processor->getLatencySamples(), 0);
    EXPECT_LE (waited, 2u * 6u + 50u + 20u); // bounded wait (blockMs = 6 here), some slack for scheduling

    // The switch happened in silence: the output faded out and back in.
    size_t silentRun = 0, longestSilence = 0;
    float biggestJump = 0.0f;
    for (size_t i = 1; i < recorded.size(); ++i)
    {
        silentRun = recorded[i] == 0.0f ? silentRun + 1 : 0;
        longestSilence = std::max (longestSilence, silentRun);
        biggestJump = std::max (biggestJump, std::abs (recorded[i] - recorded[i - 1]));
    }
    EXPECT_GT (longestSilence, 0u);
    EXPECT_LT (biggestJump, 0.05f);
}
