#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace corvane
{

// Physical constants of one transformer. A plain value record: the model
// derives every coefficient from a copy of it. Fields marked "carried" belong
// to the record but no computation reads them.
struct TransformerConfig
{
    // A string literal: the audio thread copies configurations on a Character
    // change, and a view copies without allocating whatever its length.
    std::string_view name = "Default";
    float lengthA = 0.05f;            // m, magnetic path = lengthA + lengthC + gapLength
    float lengthB = 0.08f;            // m, carried
    float lengthC = 0.06f;            // m
    float coreArea = 0.00015f;        // m^2
    float areaB = 0.00015f;           // m^2, carried
    float areaC = 0.00015f;           // m^2, carried
    float gapLength = 0.0f;           // m
    int32_t primaryTurns = 1;
    int32_t secondaryTurns = 10;
    float primaryResistance = 19.7f;  // ohm
    float secondaryResistance = 2465.0f; // ohm, carried
    float strayCapacitanceA = 2.05e-10f; // F, carried
    float strayCapacitanceB = 1e-11f;    // F, carried
    float strayCapacitanceC = 4.75e-10f; // F, carried
    float primaryInductance = 10.0f;  // H, used only when inductanceFactor <= 0
    float leakageInductance = 0.005f; // H, first-order roll-off when the resonance stage is off
    float sourceResistance = 150.0f;  // ohm
    float nominalLoad = 150000.0f;    // ohm, carried
    float extraSeriesResistance = 0.0f; // ohm
    bool shielded = true;             // interwinding capacitance not reflected when true
    float Ms = 550000.0f;             // A/m
    float a = 30.0f;                  // A/m
    float alpha = 0.0001f;
    float k = 50.0f;                  // A/m
    float c = 0.85f;
    float eddyCoefficient = 0.0f;
    float excessCoefficient = 0.0f;
    float loadResistance = 150000.0f; // ohm
    float inductanceFactor = 10.0f;   // m, L = mu * inductanceFactor
    float resonanceLeakage = 0.005f;  // H
    float windingCapacitance = 5e-11f;      // F
    float interwindingCapacitance = 1e-11f; // F
    float loadCapacitance = 0.0f;     // F
    float zobelResistance = 0.0f;     // ohm
    float zobelCapacitance = 0.0f;    // F

    float turnsRatio() const noexcept
    {
        return static_cast<float>(secondaryTurns) / static_cast<float>(primaryTurns);
    }

    static TransformerConfig Jensen_JT115KE();
    static TransformerConfig Neve_LI1166_Output();
    // The nanocrystalline character: the Neve record with its own core.
    static TransformerConfig Finemet_FT3M();
};

// Per-character Hysteresis curve: the reversibility reached at full
// Hysteresis and a level trim in dB sampled at 0.0, 0.1, ... 1.0.
struct HysteresisCurve
{
    float targetC = 0.0f;
    std::array<float, 11> trimDb {};
};

} // namespace corvane
