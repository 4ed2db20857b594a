#include "plugin/BypassCrossfade.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// One channel of processed audio at 1.0 against dry audio at 0.0: the
// output is the share of processed signal along the crossfade.
struct BypassFixture
{
    BypassCrossfade fade;

    std::vector<float> run (int n)
    {
        std::vector<float> wet ((size_t) n, 1.0f), dry ((size_t) n, 0.0f);
        float* w[1] { wet.data() };
        const float* d[1] { dry.data() };
        fade.process (w, d, 1, n);
        return wet;
    }
};
} // namespace

TEST (BypassCrossfade, FadesLinearlyOver15msEachWay)
{
    BypassFixture f;
    f.fade.prepare (48000.0, 1000);
    f.fade.reset (false);
    ASSERT_TRUE (f.fade.setBypassed (true));
    auto out = f.run (1000);
    EXPECT_FLOAT_EQ (out[0], 1.0f - 1.0f / 720.0f);
    EXPECT_NEAR (out[359], 0.5f, 1e-5f);
    EXPECT_GT (out[718], 0.0f);
    EXPECT_EQ (out[719], 0.0f); // exactly the dry signal from the end of the ramp on
    EXPECT_EQ (out[999], 0.0f);

    EXPECT_TRUE (f.fade.setBypassed (true)) << "fully bypassed still mixes in the dry signal";
    ASSERT_TRUE (f.fade.setBypassed (false));
    out = f.run (1000);
    EXPECT_NEAR (out[359], 0.5f, 1e-5f);
    EXPECT_EQ (out[719], 1.0f);
    EXPECT_FALSE (f.fade.setBypassed (false)) << "settled and processing: nothing to mix";
}

TEST (BypassCrossfade, ResetStandsAtTheEndWithoutAFade)
{
    for (const bool bypassed : { false, true })
    {
        BypassFixture f;
        f.fade.prepare (48000.0, 64);
        f.fade.reset (bypassed);
        EXPECT_EQ (f.fade.setBypassed (bypassed), bypassed);
        EXPECT_EQ (f.run (64)[0], bypassed ? 0.0f : 1.0f);
    }
}

TEST (BypassCrossfade, RatesTooLowForARampJump)
{
    BypassFixture f;
    f.fade.prepare (60.0, 8); // floor (0.015 * 60) = 0 samples
    f.fade.reset (false);
    ASSERT_TRUE (f.fade.setBypassed (true));
    EXPECT_EQ (f.run (8)[0], 0.0f);
}
