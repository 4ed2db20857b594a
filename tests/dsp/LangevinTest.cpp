#include "dsp/LangevinPade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

using corvane::LangevinPade;

namespace
{
// Extended-precision reference for L(x) = coth x - 1/x and L'(x) = 1/x^2 - 1/sinh^2 x,
// from the Maclaurin series near 0 where the closed form cancels.
LangevinPade::Value reference (double xd)
{
    const long double x = xd;
    if (std::fabs (x) < 1e-3L)
    {
        const long double x2 = x * x;
        return { static_cast<double> (x / 3 - x * x2 / 45 + 2 * x * x2 * x2 / 945),
                 static_cast<double> (1.0L / 3 - x2 / 15 + 2 * x2 * x2 / 189) };
    }
    if (std::fabs (x) > 40.0L) // coth x is +-1 far beyond extended precision
        return { static_cast<double> ((x > 0 ? 1.0L : -1.0L) - 1 / x), static_cast<double> (1 / (x * x)) };
    const long double s = std::sinh (x);
    return { static_cast<double> (std::cosh (x) / s - 1 / x), static_cast<double> (1 / (x * x) - 1 / (s * s)) };
}

// The closed forms of the middle and outer ranges, as double arithmetic.
LangevinPade::Value hyperbolicForm (double x)
{
    const double s = std::sinh (x);
    return { 1.0 / std::tanh (x) - 1.0 / x, 1.0 / (x * x) - 1.0 / (s * s) };
}

LangevinPade::Value asymptoticForm (double x)
{
    return { (x > 0.0 ? 1.0 : -1.0) - 1.0 / x, 1.0 / (x * x) };
}
} // namespace

TEST (LangevinPade, AtZeroIsZeroWithSlopeOneThird)
{
    const auto v = LangevinPade::evaluate (0.0);
    EXPECT_EQ (v.value, 0.0);
    EXPECT_EQ (v.slope, 1.0 / 3.0);
}

TEST (LangevinPade, MatchesExtendedPrecisionReferenceAcrossAllRanges)
{
    for (const double x : { 1e-9, 1e-4, 0.01, 0.1, 0.2, 0.2999, 0.3, 0.3001, 0.5, 1.0, 2.5, 7.0, 15.0, 19.999, 20.0,
                             20.001, 35.0, 1e3, 1e9 })
    {
        for (const double signedX : { x, -x })
        {
            SCOPED_TRACE (signedX);
            const auto v = LangevinPade::evaluate (signedX);
            const auto r = reference (signedX);
            EXPECT_NEAR (v.value, r.value, 1e-14 * std::abs (r.value));
            EXPECT_NEAR (v.slope, r.slope, 1e-13 * r.slope);
        }
    }
}

TEST (LangevinPade, UsesHyperbolicFormFromPointThreeUpToTwentyInclusive)
{
    for (const double x : { 0.3, -0.3, 1.0, 20.0, -20.0 })
    {
        SCOPED_TRACE (x);
        const auto v = LangevinPade::evaluate (x);
        const auto expected = hyperbolicForm (x);
        EXPECT_EQ (v.value, expected.value);
        EXPECT_EQ (v.slope, expected.slope);
    }
}

TEST (LangevinPade, UsesAsymptoticFormAboveTwenty)
{
    for (const double x : { std::nextafter (20.0, 30.0), -std::nextafter (20.0, 30.0), 1e6, -1e6 })
    {
        SCOPED_TRACE (x);
        const auto v = LangevinPade::evaluate (x);
        const auto expected = asymptoticForm (x);
        EXPECT_EQ (v.value, expected.value);
        EXPECT_EQ (v.slope, expected.slope);
    }
    // At 20 itself the slope still carries the 1/sinh^2 term, so the two
    // forms are told apart there.
    EXPECT_NE (LangevinPade::evaluate (20.0).slope, asymptoticForm (20.0).slope);
}

TEST (LangevinPade, NeighbouringFormsAgreeAtTheJoins)
{
    struct Join
    {
        double x;
        double valueTolerance;
        double slopeTolerance;
    };
    // The hyperbolic form cancels at 0.3, so it agrees with the series only to
    // its own rounding there (about ten ulps); at 20 the asymptotic form drops
    // 1/sinh^2(20), about 1.7e-17, from the slope.
    for (const auto& join : { Join { 0.3, 4e-16, 1e-14 }, Join { 20.0, 2.3e-16, 2e-17 } })
    {
        SCOPED_TRACE (join.x);
        const double below = std::nextafter (join.x, 0.0);
        const double above = std::nextafter (join.x, 100.0);
        const auto inner = LangevinPade::evaluate (below);
        const auto outer = LangevinPade::evaluate (above);
        EXPECT_NEAR (inner.value, outer.value, join.valueTolerance);
        EXPECT_NEAR (inner.slope, outer.slope, join.slopeTolerance);
    }
}
