/*
 * Pins the numbers stageGains makes from the two level controls, a character and the hysteresis
 * control, then checks how TransformerChannel takes them. The gain tests call stageGains alone and
 * compare with written-out values or formulas. The model tests set the character, prepare, and
 * hand over targets in that order, then read the ramps' state through internals.
 */
#include "dsp/GainStaging.h"
#include "dsp/TransformerModel.h"
#include "tests/dsp/ModelInternals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using corvane::characters;
using corvane::stageGains;

float toDb (float gain)
{
    // For amplitude gains above zero: a gain of 10 is 20 dB.
    return 20.0f * std::log10 (gain);
}
} // namespace

TEST (GainStaging, DefaultsPerCharacter)
{
    const struct
    {
        int character;
        // These are 14 dB plus each character's offset of -1.5, 0 or -0.15 dB; the first is 12.5
        // dB, a gain of about 4.217.
        float outputGain;
    } cases[] { { 0, 4.2169650f }, { 1, 5.0118723f }, { 2, 4.9260634f } };
    for (const auto& c : cases)
    {
        const auto t = stageGains (0.0f, 0.0f, characters[(size_t) c.character], 0.0f);
        // With the input control at 0 dB the gain is still -8.4 dB, the same for each character.
        EXPECT_NEAR (t.inputGain, 0.3801894f, 1e-6f);
        EXPECT_NEAR (t.outputGain, c.outputGain, 1e-5f) << c.character;
        EXPECT_EQ (t.hysteresis, 0.0f);
        // Without hysteresis the drive shape is 1, so the exponent is 0.3575 - 0.4437 = -0.0862,
        // and 10 to that power is about 0.820.
        EXPECT_NEAR (t.drive, 0.8199738f, 1e-5f);
        EXPECT_NEAR (t.makeup, 1.0439988f, 1e-5f);
    }
}

TEST (GainStaging, FullHysteresisTrimsAndDrives)
{
    const struct
    {
        int character;
        // What the hysteresis control at full gives for each character: the amount it reaches, the
        // output trim and the drive shape. In these rows the shape is 1 plus half the amount.
        float amount, trimDb, driveShape;
    } cases[] { { 0, 1.0f, -1.0f, 1.5f }, { 1, 0.5f, -5.0f, 1.25f }, { 2, 1.0f, -1.5f, 1.5f } };
    const float offsets[] { -1.5f, 0.0f, -0.15f };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.character);
        const auto t = stageGains (0.0f, 0.0f, characters[(size_t) c.character], 1.0f);
        EXPECT_FLOAT_EQ (t.hysteresis, c.amount);
        // For character 1 this is 0 + 14 - 5 = 9 dB; the same character has 14 dB without
        // hysteresis.
        EXPECT_NEAR (toDb (t.outputGain), offsets[c.character] + 14.0f + c.trimDb, 1e-4f);
        EXPECT_NEAR (t.drive, std::pow (10.0f, 0.3575f * c.driveShape - 0.4437f), 1e-6f);
        EXPECT_NEAR (t.makeup, std::pow (10.0f, 0.2466f - 0.2279f * c.driveShape), 1e-6f);
    }
    // Full drive shaping at d = 1.5.
    const auto t = stageGains (0.0f, 0.0f, characters[0], 1.0f);
    // Plain numbers beside the formulas above, so a slip copied into both the code and the test's
    // formula still shows: 0.3575 * 1.5 - 0.4437 = 0.09255, and 10 to that power is about 1.2375.
    EXPECT_NEAR (t.drive, 1.2375f, 1e-3f);
    EXPECT_NEAR (t.makeup, 0.8030f, 1e-3f);
}

TEST (GainStaging, LevelControlsAddInDecibels)
{
    const auto t = stageGains (-12.0f, 6.0f, characters[1], 0.0f);
    // -12 dB on the control and the fixed -8.4 dB add up to -20.4 dB.
    EXPECT_NEAR (toDb (t.inputGain), -20.4f, 1e-4f);
    // 6 dB and the fixed 14 dB make 20 dB, a gain of 10; character 1 has no offset of its own.
    EXPECT_NEAR (t.outputGain, 10.0f, 1e-5f);
}

// A control that is not finite leaves its ramps where they are: its targets
// come out NaN, which the model skips.
TEST (GainStaging, NonFiniteControlsLeaveTheirRampsAlone)
{
    const float nan = std::nanf ("");
    EXPECT_TRUE (std::isnan (stageGains (nan, 0.0f, characters[0], 0.0f).inputGain));
    EXPECT_TRUE (std::isnan (stageGains (0.0f, nan, characters[0], 0.0f).outputGain));
    for (const auto& character : characters)
    {
        const auto t = stageGains (0.0f, 0.0f, character, nan);
        EXPECT_TRUE (std::isnan (t.drive) && std::isnan (t.makeup) && std::isnan (t.hysteresis)) << character.choiceName;
        // The NaN must stay with the values hysteresis feeds: the input gain does not depend on it
        // and has to remain usable.
        EXPECT_FALSE (std::isnan (t.inputGain)) << character.choiceName;
    }

    auto model = std::make_unique<corvane::TransformerChannel>();
    model->setCharacter (characters[0]);
    model->prepareToPlay ({ 48000.0f, 64, corvane::Oversampling::off });
    model->setTargets (stageGains (3.0f, -2.0f, characters[0], 0.4f));
    const auto before = internals (*model);
    // Copied out as floats before the next setTargets, so the comparison below has the old values
    // to hold against.
    const float inputGain = before.inputGain.target, outputGain = before.outputGain.target;
    const float drive = before.drive.target, hysteresis = before.hysteresis.amount().target;

    model->setTargets (stageGains (nan, nan, characters[0], nan));
    const auto after = internals (*model);
    // NaN equals nothing, itself included, so a NaN that got through to a target would fail these
    // checks.
    EXPECT_EQ (after.inputGain.target, inputGain);
    EXPECT_EQ (after.outputGain.target, outputGain);
    EXPECT_EQ (after.drive.target, drive);
    EXPECT_EQ (after.hysteresis.amount().target, hysteresis);
}

// The first targets after preparing are taken at once; once the model has
// processed, new targets ramp.
TEST (GainStaging, FirstTargetsSnapLaterOnesRamp)
{
    auto model = std::make_unique<corvane::TransformerChannel>();
    model->setCharacter (characters[1]);
    model->prepareToPlay ({ 48000.0f, 64, corvane::Oversampling::off });
    model->setTargets (stageGains (0.0f, 0.0f, characters[1], 1.0f));
    // Full hysteresis is an amount of 0.5 for character 1. The current value is there already,
    // without any audio processed, and no ramp is counting down.
    EXPECT_EQ (internals (*model).hysteresis.amount().current, 0.5f);
    EXPECT_EQ (internals (*model).inputGain.countdown, 0);

    float silence[64] {};
    // One chunk ends the state in which targets are taken at once. Silence will do, as the ramps
    // are looked at and not the audio.
    model->processChunk (silence, silence, 64);
    model->setTargets (stageGains (6.0f, 0.0f, characters[1], 0.0f));
    // Setting targets moves the target to 0 but leaves the current value at 0.5, so there is no
    // jump.
    EXPECT_EQ (internals (*model).hysteresis.amount().current, 0.5f);
    EXPECT_EQ (internals (*model).hysteresis.amount().target, 0.0f);
    EXPECT_GT (internals (*model).inputGain.countdown, 0);
}
