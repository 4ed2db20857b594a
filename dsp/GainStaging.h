#pragma once

#include "dsp/Characters.h"
#include "dsp/LinearRamp.h"
#include "dsp/VacuumPermeability.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace corvane
{

// The gain staging of one channel, and the Hysteresis control's whole road
// from the knob to the core, in one place. The control is trimmed twice, both
// here: stageGains trims the output gain by the character's staging of the
// amount, and the model's HysteresisControl trims the core's output by the
// character's curve. All single-precision arithmetic, so hosts hear the same
// levels on every machine.

// Ramp targets for a model. A NaN target leaves that ramp where it is (a
// control that was not finite).
struct ModelTargets
{
    float inputGain = 1.0f;  // linear, before the core
    float outputGain = 1.0f; // linear, after the core
    float drive = 1.0f;      // the field's multiplier
    float makeup = 1.0f;     // the core output's multiplier
    float hysteresis = 0.0f; // the amount the core gets, 0..1
};

// What the three level controls and a character make of one slice's targets.
// inputGainDb, outputGainDb: the two gain parameters; hysteresis: the
// Hysteresis parameter / 100, already clamped to 0..1.
ModelTargets stageGains (float inputGainDb, float outputGainDb, const Character& character, float hysteresis) noexcept;

// The Hysteresis amount inside a model, ramped: it eases the core's
// reversibility from the character's own toward the curve's target, which
// widens the loop, renormalises the output so that the small-signal gain
// follows the changed initial permeability, and trims the level by the
// curve. Re-derived whenever the ramped amount moves.
class HysteresisControl
{
public:
    void setCurve (const HysteresisCurve& newCurve) noexcept { curve = newCurve; }

    // Takes the core's own reversibility as the base (the core has just been
    // prepared from a configuration), re-times the ramp and re-derives for
    // the amount the ramp holds now.
    template<typename Core>
    void configure (Core& core, float fieldScale, int32_t rampLength) noexcept
    {
        hScale = fieldScale;
        baseC = effectiveC = core.c;
        ramp.setLength (rampLength);
        apply (core, ramp.current);
    }

    void setTarget (float amount, bool snap) noexcept { ramp.setTarget (amount, snap); }

    // One model-rate sample: advances the ramp, re-deriving when it moved.
    template<typename Core>
    void advance (Core& core) noexcept
    {
        const float x = ramp.advance();
        if (x != applied) // also true when either is NaN
            apply (core, x);
    }

    // Re-derives reversibility, output normalisation and trim for amount x.
    template<typename Core>
    void apply (Core& core, float x) noexcept;

    float outputNorm() const noexcept { return norm; }
    float trim() const noexcept { return trimGain; }
    // Initial permeability at the base reversibility over that at the
    // effective one.
    float permeabilityRatio() const noexcept { return ratio; }
    float reversibility() const noexcept { return effectiveC; }
    float baseReversibility() const noexcept { return baseC; }
    float appliedAmount() const noexcept { return applied; }
    const LinearRamp& amount() const noexcept { return ramp; }
    const HysteresisCurve& shape() const noexcept { return curve; }

    // Initial relative permeability (chi0 + 1) of a material at reversibility c.
    static float initialPermeability (float c, float Ms, float a, float alpha) noexcept
    {
        const float S = c * Ms / (3.0f * a);
        return S / std::max (0.1f, 1.0f - alpha * S) + 1.0f;
    }

private:
    LinearRamp ramp { 0.0f };
    HysteresisCurve curve;
    float applied = 0.0f;
    float hScale = 100.0f;
    float baseC = 0.85f, effectiveC = 0.85f;
    float ratio = 1.0f;
    float trimGain = 1.0f;
    float norm = 1.0f;
};

template<typename Core>
void HysteresisControl::apply (Core& core, float x) noexcept
{
    applied = x;
    const float Ms = core.Ms, a = core.a, alpha = core.alpha;
    const float basePermeability = initialPermeability (baseC, Ms, a, alpha);

    if (x > 0.0f && curve.targetC > 0.0f)
    {
        // Quadratic ease from the base reversibility to the target.
        const float cx = baseC - (2.0f * x - x * x) * (baseC - curve.targetC);
        effectiveC = cx;
        core.c = cx;

        const float permeability = initialPermeability (cx, Ms, a, alpha);
        norm = 1.0f / (mu0Single * permeability * hScale + 1e-7f);
        ratio = basePermeability / permeability;

        const float scaled = 10.0f * x;
        const int32_t i = static_cast<int32_t> (std::min (9.0f, scaled));
        const float f = scaled - static_cast<float> (i);
        const auto& t = curve.trimDb;
        const float trimDb = t[static_cast<size_t> (i)] + (t[static_cast<size_t> (i + 1)] - t[static_cast<size_t> (i)]) * f;
        trimGain = std::pow (10.0f, trimDb / 20.0f);
    }
    else
    {
        core.c = baseC;
        norm = 1.0f / (mu0Single * basePermeability * hScale + 1e-7f);
        effectiveC = baseC;
        ratio = 1.0f;
        trimGain = 1.0f;
    }
}

} // namespace corvane
