/*
 * Pins the numbers that computeGainTargets derives from two level controls in dB, a character
 * index and a hysteresis amount from 0 to 1. The cases go from neutral controls to full
 * hysteresis, then to the sum of the levels, and end with NaN inputs.
 */
#include "plugin/GainStaging.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (GainStaging, DefaultsPerCharacter)
{
    const struct
    {
        int character;
        float outputGain;
    } cases[] { { 0, 4.2169650f }, { 1, 5.0118723f }, { 2, 4.9260634f } };
    // The input gain is -8.4 dB, or 10^(-0.42) = 0.380. The output gain is 14 dB plus an offset
    // per character: 14 - 1.5 = 12.5 dB gives 4.217 for character 0.
    for (const auto& c : cases)
    {
        const auto t = computeGainTargets (0.0f, 0.0f, c.character, 0.0f);
        EXPECT_NEAR (t.inputGain, 0.3801894f, 1e-6f);
        EXPECT_NEAR (t.outputGain, c.outputGain, 1e-5f) << c.character;
        EXPECT_EQ (t.crossover, 0.0f);
        EXPECT_NEAR (t.drive, 0.8199738f, 1e-5f);
        EXPECT_NEAR (t.makeup, 1.0439988f, 1e-5f);
    }
}

TEST (GainStaging, FullHysteresisTrimsAndDrives)
{
    const struct
    {
        int character;
        float crossover, trimDb, driveShape;
    } cases[] { { 0, 1.0f, -1.0f, 1.5f }, { 1, 0.5f, -5.0f, 1.25f }, { 2, 1.0f, -1.5f, 1.5f } };
    const float offsets[] { -1.5f, 0.0f, -0.15f };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.character);
        const auto t = computeGainTargets (0.0f, 0.0f, c.character, 1.0f);
        EXPECT_FLOAT_EQ (t.crossover, c.crossover);
        // Character 1 gets 0 + 14 - 5 = 9 dB; character 0 gets -1.5 + 14 - 1 = 11.5 dB.
        EXPECT_NEAR (t.outputDb, offsets[c.character] + 14.0f + c.trimDb, 1e-5f);
        EXPECT_FLOAT_EQ (t.driveShape, c.driveShape);
    }
    // Full drive shaping at d = 1.5.
    const auto t = computeGainTargets (0.0f, 0.0f, 0, 1.0f);
    EXPECT_NEAR (t.drive, 1.2375f, 1e-3f);
    EXPECT_NEAR (t.makeup, 0.8030f, 1e-3f);
}

TEST (GainStaging, LevelControlsAddInDecibels)
{
    // Input: -12 - 8.4 = -20.4 dB. Output: 6 + 14 = 20 dB, a gain of 10.
    const auto t = computeGainTargets (-12.0f, 6.0f, 1, 0.0f);
    EXPECT_FLOAT_EQ (t.inputDb, -20.4f);
    EXPECT_FLOAT_EQ (t.outputDb, 20.0f);
    EXPECT_NEAR (t.outputGain, 10.0f, 1e-5f);
}

TEST (GainStaging, NonFiniteControlsYieldNonFiniteTargetsTheCallerSkips)
{
    const float nan = std::nanf ("");
    EXPECT_FALSE (std::isfinite (computeGainTargets (nan, 0.0f, 0, 0.0f).inputDb));
    EXPECT_FALSE (std::isfinite (computeGainTargets (0.0f, nan, 0, 0.0f).outputDb));
    // The hysteresis trim differs per character, so NaN has to come through for each of them.
    for (int character : { 0, 1, 2 })
        EXPECT_FALSE (std::isfinite (computeGainTargets (0.0f, 0.0f, character, nan).driveShape)) << character;
}
