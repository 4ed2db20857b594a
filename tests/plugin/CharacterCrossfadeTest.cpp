#include "plugin/CharacterCrossfade.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using State = CharacterCrossfade::State;

// One channel: the models give `wetLevel`, the dry signal is `dryLevel`.
struct CharacterFixture
{
    CharacterCrossfade fade;
    float wetLevel = 0.5f, dryLevel = 1.0f;

    CharacterFixture()
    {
        fade.prepare (48000.0, 64);
        // Teach the followers both levels: 0.5 wet against 1.0 dry.
        for (int i = 0; i < 100; ++i)
            process (64, true);
    }

    std::vector<float> process (int n, bool steady)
    {
        std::vector<float> wet ((size_t) n, wetLevel), dry ((size_t) n, dryLevel);
        float* w[1] { wet.data() };
        const float* d[1] { dry.data() };
        fade.process (w, d, 1, n, steady);
        return wet;
    }

    // Steps one sample at a time; returns the slice and the sample heard.
    std::pair<CharacterCrossfade::Slice, float> step (bool changeWanted)
    {
        const auto slice = fade.advance (changeWanted, 1, 1);
        return { slice, process (1, slice.steady)[0] };
    }
};
} // namespace

TEST (CharacterCrossfade, WithoutAChangeTheSliceIsSteadyAndUntouched)
{
    CharacterFixture f;
    const auto slice = f.fade.advance (false, 64, 1);
    EXPECT_TRUE (slice.steady);
    EXPECT_EQ (slice.switchAt, -1);
    EXPECT_EQ (f.process (64, slice.steady)[0], 0.5f);
    EXPECT_EQ (f.fade.state(), State::idle);
}

TEST (CharacterCrossfade, FadesToLevelMatchedDryHoldsAndFadesBack)
{
    CharacterFixture f;
    int samples = 0, switchedAt = -1;
    float heard = 0.0f;
    while (f.fade.state() != State::holding && samples < 2000)
    {
        const auto [slice, y] = f.step (true);
        ++samples;
        heard = y;
        if (slice.switchAt >= 0)
            switchedAt = samples;
    }
    // 1/576 accumulated in single precision reaches 1 on the 577th sample.
    EXPECT_EQ (samples, 577);
    EXPECT_EQ (switchedAt, 577);
    // Fully faded: the dry signal at the models' level (0.5 / 1.0 in power terms: sqrt).
    EXPECT_NEAR (heard, 0.5f, 1e-3f);

    // The models have switched: the change is no longer wanted.
    int held = 0;
    while (f.fade.state() == State::holding && held < 2000)
    {
        f.step (false);
        ++held;
    }
    EXPECT_EQ (held, 960);
    EXPECT_EQ (f.fade.state(), State::fadingBack);

    int back = 0;
    while (f.fade.state() != State::idle && back < 2000)
    {
        f.step (false);
        ++back;
    }
    EXPECT_EQ (back, 577);
    EXPECT_EQ (f.fade.fade(), 0.0f);
}

TEST (CharacterCrossfade, TurningBackBeforeFullFadeNeverSwitches)
{
    CharacterFixture f;
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (f.step (true).first.switchAt, -1);
    EXPECT_EQ (f.fade.state(), State::fadingToDry);
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ (f.step (false).first.switchAt, -1);
    EXPECT_EQ (f.fade.state(), State::idle);
}

TEST (CharacterCrossfade, LevelMatchIsClampedTo24dB)
{
    struct Case
    {
        float wet, dry, expected;
    };
    for (const auto c : { Case { 0.0f, 1.0f, 0.0625f }, Case { 1.0f, 0.0f, 16.0f }, Case { 1.0f, 1.0f, 1.0f } })
    {
        SCOPED_TRACE (c.wet);
        CharacterFixture f;
        f.fade.reset(); // forget the fixture's levels
        f.wetLevel = c.wet;
        f.dryLevel = c.dry;
        for (int i = 0; i < 100; ++i)
            f.process (64, true);
        // Once fully faded the output is the dry signal times the match.
        f.dryLevel = 0.25f;
        float heard = 0.0f;
        for (int i = 0; i < 577; ++i)
            heard = f.step (true).second;
        EXPECT_NEAR (heard / 0.25f, c.expected, c.expected * 1e-3f);
    }
}

TEST (CharacterCrossfade, ResetEndsATransitionAtOnce)
{
    CharacterFixture f;
    for (int i = 0; i < 700; ++i)
        f.step (true);
    ASSERT_EQ (f.fade.state(), State::holding);
    f.fade.reset();
    EXPECT_EQ (f.fade.state(), State::idle);
    EXPECT_EQ (f.fade.fade(), 0.0f);
    EXPECT_TRUE (f.fade.advance (false, 64, 1).steady);
}
