#pragma once

#include "dsp/TransformerConfig.h"
#include "dsp/VacuumPermeability.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvane
{

// Jiles-Atherton model of a core material, integrated one sample at a time
// with the implicit trapezoidal rule and solved by Newton iteration. Given the
// applied field H (A/m) it yields the magnetization M (A/m). The anhysteretic
// curve is the policy type (LangevinPade on the audio path).
//
// A plain value: no allocation, no locks; its owner calls it from one thread.
template <typename Anhysteretic>
struct HysteresisModel
{
    float Ms = 550000.0f;
    float a = 30.0f;
    float alpha = 0.0001f;
    float k = 50.0f;
    float c = 0.85f; // the owner may overwrite it while running
    float eddyCoefficient = 0.0f;
    float excessCoefficient = 0.0f;

    double m = 0.0;     // M at the last committed step
    double mOut = 0.0;  // result of the last solve
    double mPrev = 0.0; // M one committed step before m
    double h = 0.0;     // H at the last committed step
    double hNew = 0.0;  // H of the last solve
    double dMdt = 0.0;
    double slope = 0.0; // dM/dH at the committed point, for slopeDirection
    int32_t slopeDirection = 0; // 0: no slope known
    int32_t direction = 1;      // direction of the last solve

    double samplePeriod = 1.0 / 44100.0;
    int32_t maxIterations = 8;
    double tolerance = 1e-12;
    int32_t iterations = 0;
    bool converged = true;

    double eddy = 0.0;
    double excess = 0.0;
    double sampleRate = 44100.0;
    bool dynamicLosses = false;
    double previousB = 0.0; // flux density of the previous sample, kept by the owner

    void prepare (const TransformerConfig& config, double rate) noexcept
    {
        Ms = config.Ms;
        a = config.a;
        alpha = config.alpha;
        k = config.k;
        c = config.c;
        eddyCoefficient = config.eddyCoefficient;
        excessCoefficient = config.excessCoefficient;
        samplePeriod = 1.0 / rate;
        reset();
        eddy = std::max (0.0, static_cast<double> (eddyCoefficient));
        excess = std::max (0.0, static_cast<double> (excessCoefficient));
        dynamicLosses = eddyCoefficient > 0.0f || excessCoefficient > 0.0f;
        sampleRate = rate;
    }

    // Clears the integration state; parameters, rate, hNew and the loss
    // settings stay.
    void reset() noexcept
    {
        m = mOut = mPrev = h = dMdt = slope = previousB = 0.0;
        slopeDirection = 0;
        direction = 1;
        iterations = 0;
        converged = true;
    }

    // Differential susceptibility dM/dH at (H, M) for a field moving in
    // direction +1 or -1.
    double susceptibility (double H, double M, int32_t dir) const noexcept
    {
        const double alphaD = alpha;
        const double x = (H + alphaD * M) / static_cast<double> (a);
        const auto langevin = Anhysteretic::evaluate (x);
        const double d = static_cast<double> (Ms) * langevin.value - M;

        double irreversible = 0.0;
        if (static_cast<double> (dir) * d > 0.0)
        {
            double D = static_cast<double> (static_cast<float> (dir) * k) - alphaD * d;
            if (std::abs (D) < 1e-8)
                D = D >= 0.0 ? 1e-8 : -1e-8;
            irreversible = (1.0 - static_cast<double> (c)) * d / D;
        }

        const double reversible = static_cast<double> (c) * static_cast<double> (Ms / a) * langevin.slope;
        const double n = irreversible + reversible;
        double den = 1.0 - alphaD * n;
        if (std::abs (den) < 1e-12)
            den = 1e-12;
        return n / den;
    }

    // One implicit step to the field H. Leaves the committed state alone;
    // the result is also kept in mOut.
    double solveImplicitStep (double H) noexcept
    {
        const double deltaH = H - h;
        const int32_t dir = directionTo (H);
        const double startSlope = hasSlopeFor (dir) ? slope : susceptibility (h, m, dir);

        double M = predictor (m, mPrev);
        converged = false;
        iterations = 0;
        const int32_t limit = iterationLimit();

        for (int32_t i = 1; i <= limit; ++i)
        {
            iterations = i;
            const double f = susceptibility (H, M, dir);
            const double eps = std::max (1.0, 1e-8 * std::abs (M));
            const double fPlus = susceptibility (H, M + eps, dir);
            const double fMinus = susceptibility (H, M - eps, dir);

            double J = 1.0 - 0.5 * deltaH * (fPlus - fMinus) / (2.0 * eps);
            if (std::abs (J) < 1e-15)
                J = 1e-15;
            const double R = residual (M, m, deltaH, f, startSlope);
            const double deltaM = -R / J;
            M = M + deltaM;

            if (std::abs (deltaM) < std::max (tolerance, tolerance * std::abs (M)))
            {
                converged = true;
                break;
            }
        }

        M = clampMagnetization (M, Ms);
        finishSolve (M, H, dir);
        return M;
    }

    // Makes the last solve the committed state.
    void commitStep() noexcept { commit (susceptibility (hNew, mOut, direction)); }

    // The pieces of a step that every solver of it shares (the stereo
    // kernel's too), as one statement of the physics.

    // The step's direction: +1 for a rising field, zero counting as rising.
    int32_t directionTo (double H) const noexcept { return H - h >= 0.0 ? 1 : -1; }

    // Whether the committed slope was taken for that direction, so serves as
    // the step's start slope.
    bool hasSlopeFor (int32_t dir) const noexcept { return dir == slopeDirection; }

    int32_t iterationLimit() const noexcept { return std::max (0, maxIterations); }

    // The Newton start: the last two committed values extrapolated.
    template <typename T>
    static T predictor (T committedM, T previousM) noexcept
    {
        return 2.0 * committedM - previousM;
    }

    // The trapezoidal rule's residual at the iterate M for a step of deltaH
    // from the committed m: M - m = deltaH (f(M) + s0) / 2 at the solution.
    template <typename T>
    static T residual (T M, T committedM, T deltaH, T f, T startSlope) noexcept
    {
        return (M - committedM) - 0.5 * deltaH * (f + startSlope);
    }

    // M bounded to +-1.1 Ms, whatever the iteration did.
    static double clampMagnetization (double M, float saturation) noexcept
    {
        const double limitM = 1.1 * static_cast<double> (saturation);
        M = std::min (M, limitM);
        if (M < -limitM)
            M = -limitM;
        return M;
    }

    // Ends a solve: its clamped result in mOut, with the step's field and
    // direction.
    void finishSolve (double clampedM, double H, int32_t dir) noexcept
    {
        mOut = clampedM;
        hNew = H;
        direction = dir;
    }

    // Makes the last solve the committed state, with dM/dH at its result
    // given.
    void commit (double committedSlope) noexcept
    {
        mPrev = m;
        m = mOut;
        const double dHdt = (hNew - h) / samplePeriod;
        h = hNew;
        slope = committedSlope;
        slopeDirection = direction;
        dMdt = dHdt * slope;
    }

    // Flux density (T) in single precision, M rounded to float: what the
    // owner keeps in previousB.
    static float fluxDensity (double M, float H) noexcept
    {
        return mu0Single * (static_cast<float> (M) + H);
    }

    // The field to solve for when dynamic losses run: H less the eddy-current
    // and excess-loss fields. The flux rate is estimated with the previous
    // step's magnetization, divided by the linearised feedback of the eddy
    // field, so the solve itself stays a single implicit step.
    double dynamicLossField (double H) const noexcept
    {
        double s = hasSlopeFor (direction) ? slope : susceptibility (h, m, direction);
        s = std::max (s, 0.0);

        // The flux now is formed exactly as previousB was, so an unchanged
        // field and magnetization give a rate of exactly 0. A double-precision
        // flux would differ from the stored one by its rounding, a false rate
        // that the excess term's square root magnifies into a field walking
        // the core in silence.
        const double bNow = static_cast<double> (fluxDensity (m, static_cast<float> (H)));
        const double bDot = (bNow - previousB) * sampleRate / (sampleRate * eddy * mu0 * s + 1.0);
        const double sign = bDot > 0.0 ? 1.0 : (bDot < 0.0 ? -1.0 : 0.0);
        return H - (eddy * bDot + excess * sign * std::sqrt (std::abs (bDot) + 1e-12));
    }
};

} // namespace corvane
