/*
 * Drives the whole processor through a character change and checks how long each phase lasts, when
 * the model is swapped and whether the output stays smooth. The timing tests send one-sample
 * blocks through a stepper, so the transition read after a block belongs to exactly that sample.
 * The last test runs ordinary blocks and judges only the sound.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
// A processor at 48 kHz, Off, stepped one sample at a time so each step
// shows the transition's state.
struct SampleStepper
{
    ProcessorHarness h;
    std::vector<float> x = testSignal (48000, 48000.0);
    size_t position = 0;

    explicit SampleStepper (int warmUpSamples)
    {
        // Set before prepare, which then simply takes the mode up; a change afterwards would bring
        // in the switch's own fade.
        h.set ("oversampling", 1.0f);
        h.prepare (48000.0, 64);
        for (int i = 0; i < warmUpSamples; ++i)
            step();
    }

    PluginProcessor::CharacterTransition step()
    {
        juce::AudioBuffer<float> buffer (2, 1);
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, 0, x[position % x.size()]);
        ++position;
        h.process (buffer);
        return h.processor->getCharacterTransition();
    }
};
} // namespace

TEST (CharacterChange, FadesToDryHoldsAndFadesBackAt48k)
{
    SampleStepper stepper (4800);
    auto& h = stepper.h;

    h.set ("preset", 1.0f);
    int rise = 0;
    PluginProcessor::CharacterTransition t {};
    // The cap of 5000 turns a stuck fade into a failed count instead of an endless loop.
    do
    {
        t = stepper.step();
        ++rise;
        if (t.fade < 1.0f)
        {
            EXPECT_EQ (h.processor->getActiveCharacter(), 0);
        }
    } while (t.fade < 1.0f && rise < 5000);
    EXPECT_EQ (rise, 577);
    EXPECT_EQ (h.processor->getActiveCharacter(), 1); // switched right after full fade
    EXPECT_EQ (h.processor->getModel (0).configuration().name, "Neve LI1166 Output");

    int hold = 0;
    // The step that first reached 1 is already in `rise`, so this counts the further steps at full
    // fade: 960 samples are 20 ms.
    while ((t = stepper.step()).fade >= 1.0f && hold < 5000)
        ++hold;
    EXPECT_EQ (hold, 960);

    int fall = 1; // the step that left the hold already faded
    while ((t = stepper.step()).fade > 0.0f && fall < 5000)
        ++fall;
    // The step that reaches 0 ends the loop uncounted, hence the + 1.
    EXPECT_EQ (fall + 1, 577);
    EXPECT_EQ (t.state, CharacterCrossfade::State::idle);
}

TEST (CharacterChange, TurningBackBeforeTheSwitchNeverSwitches)
{
    SampleStepper stepper (2000);
    auto& h = stepper.h;

    h.set ("preset", 2.0f);
    // 300 steps of 1/576 reach about 0.52, short of the full fade that triggers the switch.
    for (int i = 0; i < 300; ++i)
        stepper.step();
    EXPECT_GT (h.processor->getCharacterTransition().fade, 0.4f);
    h.set ("preset", 0.0f);
    for (int i = 0; i < 600; ++i)
        stepper.step();
    const auto t = h.processor->getCharacterTransition();
    EXPECT_EQ (t.state, CharacterCrossfade::State::idle);
    EXPECT_EQ (t.fade, 0.0f);
    EXPECT_EQ (h.processor->getActiveCharacter(), 0);
    EXPECT_EQ (h.processor->getModel (0).configuration().name, "Jensen JT-115K-E");
}

TEST (CharacterChange, OutputStaysContinuousThroughTheSwitch)
{
    ProcessorHarness h;
    h.prepare (48000.0, 256);
    std::vector<float> sine (48000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = 0.3f * std::sin (2.0f * juce::MathConstants<float>::pi * 80.0f * (float) i / 48000.0f);
    // One second holds 80 whole cycles, so the second run continues the sine without a phase
    // break.
    h.run ({ sine, sine }, 256);
    h.set ("preset", 1.0f);
    const auto out = h.run ({ sine, sine }, 256);
    float biggestJump = 0.0f;
    for (size_t i = 1; i < out[0].size(); ++i)
        biggestJump = std::max (biggestJump, std::abs (out[0][i] - out[0][i - 1]));
    // An 80 Hz sine moves at most ~0.003 per sample; a click would jump far more.
    EXPECT_LT (biggestJump, 0.02f);
}
