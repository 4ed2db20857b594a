/*
 * Tests the gain ramp that silences the output around an oversampling switch. Feeding constant
 * ones makes the output equal to the gain, so fade-out, silent hold, fade-in and reset can be read
 * off sample by sample. The ramp takes 5 ms, which is 240 samples at 48 kHz.
 */
#include "plugin/OversamplingSwitchFade.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> runOnes (OversamplingSwitchFade& fade, int n)
{
    std::vector<float> x ((size_t) n, 1.0f);
    float* channels[1] { x.data() };
    fade.process (channels, 1, n);
    return x;
}
} // namespace

TEST (OversamplingSwitchFade, IdleAtFullGainLeavesEverySampleAlone)
{
    OversamplingSwitchFade fade;
    fade.prepare (48000.0);
    std::vector<float> x { 0.1f, -0.3f, 1e-30f };
    const auto before = x;
    float* channels[1] { x.data() };
    fade.process (channels, 1, 3);
    EXPECT_EQ (x, before);
}

TEST (OversamplingSwitchFade, FadesOutIn5msThenReportsSilence)
{
    OversamplingSwitchFade fade;
    fade.prepare (48000.0);
    fade.requestFadeOut();
    EXPECT_TRUE (fade.isFadingOut());

    const auto out = runOnes (fade, 200);
    EXPECT_FLOAT_EQ (out[0], 1.0f - 1.0f / 240.0f);
    // After 200 of 240 steps the gain is still about 0.17.
    EXPECT_GT (out[199], 0.0f);
    EXPECT_TRUE (fade.isFadingOut()) << "not silent yet";

    const auto rest = runOnes (fade, 100);
    // This is sample 246 of the fade, a few past 240 to leave room for rounding in the ramp.
    EXPECT_EQ (rest[45], 0.0f);
    EXPECT_EQ (rest[99], 0.0f);
    EXPECT_FALSE (fade.isFadingOut()) << "the message thread may switch now";
}

TEST (OversamplingSwitchFade, FadesInAfterTheHold)
{
    OversamplingSwitchFade fade;
    fade.prepare (48000.0);
    fade.fadeInAfter (39);
    // The hold is silent too, but the flag reports only a fade-out.
    EXPECT_FALSE (fade.isFadingOut());

    const auto out = runOnes (fade, 300);
    for (int i = 0; i < 39; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    EXPECT_FLOAT_EQ (out[39], 1.0f / 240.0f);
    // The 201st step of the fade-in, about 0.84.
    EXPECT_LT (out[39 + 200], 1.0f);
    EXPECT_EQ (out[299], 1.0f);
}

TEST (OversamplingSwitchFade, ResetEndsAFadeOutAtFullGain)
{
    OversamplingSwitchFade fade;
    fade.prepare (48000.0);
    fade.requestFadeOut();
    // Stops the fade part-way, at a gain of about 0.58, so a reset that kept the gain would show.
    runOnes (fade, 100);
    fade.reset();
    EXPECT_FALSE (fade.isFadingOut());
    EXPECT_EQ (runOnes (fade, 4)[0], 1.0f);
}
