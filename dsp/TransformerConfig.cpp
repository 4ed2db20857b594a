/*
 * Holds the built-in transformer records and collects them into one array. Each factory starts
 * from the member defaults or from another record and overwrites fields, so a field left out
 * silently keeps the inherited value. The model derives its coefficients from these numbers, which
 * makes any edit here a change of sound.
 */
#include "dsp/TransformerConfig.h"

#include "dsp/Characters.h"

namespace corvane
{

TransformerConfig TransformerConfig::Jensen_JT115KE()
{
    TransformerConfig c;
    c.name = "Jensen JT-115K-E";
    c.lengthA = 0.048f;
    c.lengthB = 0.076f;
    c.lengthC = 0.058f;
    c.coreArea = 0.00012f;
    c.areaB = 0.00012f;
    c.areaC = 0.00012f;
    // No gap: the magnetic path is 0.048 + 0.058 = 0.106 m.
    c.gapLength = 0.0f;
    c.primaryTurns = 1;
    c.secondaryTurns = 10;
    c.primaryResistance = 19.7f;
    c.secondaryResistance = 2465.0f;
    c.strayCapacitanceA = 2.05e-10f;
    c.strayCapacitanceB = 1e-11f;
    c.strayCapacitanceC = 4.75e-10f;
    c.primaryInductance = 10.0f;
    c.leakageInductance = 0.005f;
    c.sourceResistance = 150.0f;
    c.nominalLoad = 150000.0f;
    c.extraSeriesResistance = 0.0f;
    c.shielded = true;
    c.Ms = 550000.0f;
    c.a = 30.0f;
    c.alpha = 0.0001f;
    c.k = 100.0f;
    c.c = 0.85f;
    c.eddyCoefficient = 0.00144f;
    c.excessCoefficient = 0.02f;
    c.loadResistance = 150000.0f;
    // Positive, so the inductance follows from the core's permeability and primaryInductance goes
    // unused.
    c.inductanceFactor = 50.0f;
    c.resonanceLeakage = 0.005f;
    c.windingCapacitance = 5e-11f;
    c.interwindingCapacitance = 1e-11f;
    c.loadCapacitance = 0.0f;
    // Both Zobel values are positive, but OutputStage still picks its resistive divider at model
    // rates below about 726 kHz, where the 291 kHz resonance exceeds 0.4 of the rate.
    c.zobelResistance = 4700.0f;
    c.zobelCapacitance = 2.2e-10f;
    return c;
}

TransformerConfig TransformerConfig::Neve_LI1166_Output()
{
    TransformerConfig c;
    c.name = "Neve LI1166 Output";
    c.lengthA = 0.048f;
    c.lengthB = 0.076f;
    c.lengthC = 0.058f;
    c.coreArea = 0.00012f;
    c.areaB = 0.00012f;
    c.areaC = 0.00012f;
    c.gapLength = 0.0001f;
    c.primaryTurns = 10;
    c.secondaryTurns = 17;
    c.primaryResistance = 12.0f;
    c.secondaryResistance = 40.0f;
    c.strayCapacitanceA = 3e-11f;
    c.strayCapacitanceB = 6e-12f;
    c.strayCapacitanceC = 3e-11f;
    c.primaryInductance = 8.0f;
    c.leakageInductance = 0.001f;
    c.sourceResistance = 200.0f;
    c.nominalLoad = 600.0f;
    c.extraSeriesResistance = 0.0f;
    // Unshielded, so the interwinding capacitance is reflected by the turns ratio: at 17 / 10, 30
    // pF counts as about 73 pF.
    c.shielded = false;
    c.Ms = 750000.0f;
    c.a = 80.0f;
    c.alpha = 0.0001f;
    c.k = 500.0f;
    c.c = 0.7f;
    c.eddyCoefficient = 0.00408f;
    c.excessCoefficient = 0.06f;
    c.loadResistance = 600.0f;
    c.inductanceFactor = 2000.0f;
    c.resonanceLeakage = 0.001f;
    c.windingCapacitance = 6e-12f;
    c.interwindingCapacitance = 3e-11f;
    c.loadCapacitance = 0.0f;
    c.zobelResistance = 0.0f;
    c.zobelCapacitance = 0.0f;
    return c;
}

TransformerConfig TransformerConfig::Finemet_FT3M()
{
    // Later edits to the copied record also reach this one, except in the fields set below.
    TransformerConfig c = Neve_LI1166_Output();
    c.name = "FINEMET FT-3M";
    c.gapLength = 0.0f;
    c.primaryInductance = 80.0f;
    c.Ms = 979000.0f;
    c.a = 5.0f;
    c.alpha = 1e-06f;
    // With k = 2.5 the smaller of a and k, min (a, k) / alpha is 2.5e6, far above the 1e4 spacings
    // the solver's quadratic shortcut asks for.
    c.k = 2.5f;
    c.c = 0.92f;
    c.eddyCoefficient = 2.25e-05f;
    c.excessCoefficient = 0.005f;
    c.inductanceFactor = 4000.0f;
    return c;
}

std::array<TransformerConfig, numCharacters> builtInConfigs()
{
    std::array<TransformerConfig, numCharacters> configs;
    // Keeps the order of the characters table, so one index serves both.
    for (size_t i = 0; i < configs.size(); ++i)
        configs[i] = characters[i].config();
    return configs;
}

} // namespace corvane
