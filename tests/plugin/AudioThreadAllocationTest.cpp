#include "ProcessorHarness.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

// The audio thread must never allocate: every mode and every transition the
// processor can be in while a host calls processBlock.
TEST (AudioThread, ProcessBlockNeverAllocates)
{
    for (const float oversampling : { 0.0f, 1.0f })
    {
        SCOPED_TRACE (oversampling);
        ProcessorHarness h;
        h.set ("oversampling", oversampling);
        h.prepare (48000.0, 512);

        const auto x = testSignal (2048, 48000.0, 0.8f);
        juce::AudioBuffer<float> buffer (2, 2048); // longer than prepared: sliced
        juce::MidiBuffer midi;
        auto processSome = [&] (int blocks, bool hostBypassed) {
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    buffer.copyFrom (ch, 0, x.data(), 2048);
                if (hostBypassed)
                    h.processor->processBlockBypassed (buffer, midi);
                else
                    h.processor->processBlock (buffer, midi);
            }
        };
        processSome (2, false); // first blocks snap the ramps

        auto allocationsDuring = [&] (auto&& change, int blocks, bool hostBypassed = false) {
            change();
            const testsupport::ScopedAllocationCounter counter;
            processSome (blocks, hostBypassed);
            return counter.count();
        };

        EXPECT_EQ (allocationsDuring ([] {}, 4), 0u) << "steady";
        EXPECT_EQ (allocationsDuring ([&] { h.set ("inputGain", 12.0f); h.set ("crossover", 80.0f); }, 4), 0u) << "ramps";
        EXPECT_EQ (allocationsDuring ([&] { h.set ("bypass", 1.0f); }, 4), 0u) << "bypass on";
        EXPECT_EQ (allocationsDuring ([&] { h.set ("bypass", 0.0f); }, 4), 0u) << "bypass off";
        EXPECT_EQ (allocationsDuring ([] {}, 4, true), 0u) << "host bypass";
        for (const float character : { 1.0f, 2.0f, 0.0f })
            EXPECT_EQ (allocationsDuring ([&] { h.set ("preset", character); }, 40), 0u) << "character " << character;
        // After an oversampling switch the audio thread fades back in.
        h.set ("oversampling", 1.0f - oversampling);
        EXPECT_EQ (allocationsDuring ([] {}, 4), 0u) << "switch fade-in";
        EXPECT_EQ (allocationsDuring ([&] { h.processor->releaseResources(); }, 2), 0u) << "after release";
    }
}

// A Character change copies the character's configuration into both models
// on the audio thread; whatever the length of its name, that copy must not
// allocate.
TEST (AudioThread, ApplyingACharacterNeverAllocatesWhateverItsName)
{
    auto character = corvane::characters[1];
    character.config = [] {
        auto config = corvane::TransformerConfig::Neve_LI1166_Output();
        config.name = "A character whose name runs far past any inline string buffer and past the sixty-four characters once reserved for it";
        return config;
    };
    auto model = std::make_unique<PluginProcessor::Model>();
    model->prepareToPlay ({ 48000.0f, 512, corvane::Oversampling::off });

    std::size_t allocations = 0;
    {
        const testsupport::ScopedAllocationCounter counter;
        model->setCharacter (character);
        allocations = counter.count();
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (model->configuration().name, character.config().name);
}
