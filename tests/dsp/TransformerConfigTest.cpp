/*
 * Pins down the built-in transformer records and the table of characters. Each record is flattened
 * into a list of field names and raw bits, and two lists are compared entry by entry, so a test
 * can state exactly which fields set one record apart from another. The later tests check the
 * hysteresis curves, the fallback for an index past the table, and that the table and the list of
 * configs agree in order and hold no duplicate names.
 */
#include "dsp/Characters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string_view>
#include <vector>

using corvane::TransformerConfig;

namespace
{
// Every numeric field as raw bits, so comparisons are exact and a forgotten
// field shows up by name.
struct Field
{
    const char* name;
    uint32_t bits;
};

// Floats are compared by bit pattern, so 0.0 and -0.0 count as different and two identical NaNs as
// equal. Other types are converted to an unsigned integer.
template <typename T>
uint32_t bitsOf (T v)
{
    if constexpr (std::is_same_v<T, float>)
    {
        uint32_t u;
        std::memcpy (&u, &v, sizeof u);
        return u;
    }
    else
        return static_cast<uint32_t> (v);
}

// The order here is the order in which differences are reported, so the expected lists below must
// follow it. The name is left out and checked separately. A numeric field added to the record must
// be added here, or its differences go unseen.
std::vector<Field> numericFields (const TransformerConfig& c)
{
// The macro turns the member's name into the label as well as the value, so F (k) yields "k" with
// the bits of c.k and the two cannot disagree.
#define F(x) Field { #x, bitsOf (c.x) }
    return { F (lengthA), F (lengthB), F (lengthC), F (coreArea), F (areaB), F (areaC), F (gapLength),
             F (primaryTurns), F (secondaryTurns), F (primaryResistance), F (secondaryResistance),
             F (strayCapacitanceA), F (strayCapacitanceB), F (strayCapacitanceC), F (primaryInductance),
             F (leakageInductance), F (sourceResistance), F (nominalLoad), F (extraSeriesResistance),
             F (shielded), F (Ms), F (a), F (alpha), F (k), F (c), F (eddyCoefficient), F (excessCoefficient),
             F (loadResistance), F (inductanceFactor), F (resonanceLeakage), F (windingCapacitance),
             F (interwindingCapacitance), F (loadCapacitance), F (zobelResistance), F (zobelCapacitance) };
#undef F
}

// Entry i means the same field in both lists because both come from numericFields.
std::vector<std::string> differingFields (const TransformerConfig& x, const TransformerConfig& y)
{
    std::vector<std::string> names;
    const auto fx = numericFields (x), fy = numericFields (y);
    for (size_t i = 0; i < fx.size(); ++i)
        if (fx[i].bits != fy[i].bits)
            names.emplace_back (fx[i].name);
    return names;
}
} // namespace

TEST (TransformerConfig, JensenDiffersFromDefaultsInExactlyTwelveFields)
{
    const TransformerConfig defaults;
    EXPECT_EQ (defaults.name, "Default");
    const auto jensen = TransformerConfig::Jensen_JT115KE();
    EXPECT_EQ (jensen.name, "Jensen JT-115K-E");
    // The whole vector is compared, so an unexpected difference fails the test just as a missing
    // one does.
    const std::vector<std::string> expected { "lengthA", "lengthB", "lengthC", "coreArea", "areaB", "areaC", "k",
                                              "eddyCoefficient", "excessCoefficient", "inductanceFactor",
                                              "zobelResistance", "zobelCapacitance" };
    EXPECT_EQ (differingFields (defaults, jensen), expected);
}

TEST (TransformerConfig, FinemetIsNeveWithItsOwnCore)
{
    const auto neve = TransformerConfig::Neve_LI1166_Output();
    const auto finemet = TransformerConfig::Finemet_FT3M();
    EXPECT_EQ (finemet.name, "FINEMET FT-3M");
    // Anything not named here, such as the turns and resistances, must match the Neve record to
    // the bit.
    const std::vector<std::string> expected { "gapLength", "primaryInductance", "Ms", "a", "alpha", "k", "c",
                                              "eddyCoefficient", "excessCoefficient", "inductanceFactor" };
    EXPECT_EQ (differingFields (neve, finemet), expected);
    EXPECT_EQ (finemet.gapLength, 0.0f);
    EXPECT_EQ (neve.gapLength, 0.0001f);
}

TEST (TransformerConfig, TurnsRatiosAndCharacterOrder)
{
    const auto configs = corvane::builtInConfigs();
    EXPECT_EQ (configs[0].name, "Jensen JT-115K-E");
    EXPECT_EQ (configs[1].name, "Neve LI1166 Output");
    EXPECT_EQ (configs[2].name, "FINEMET FT-3M");
    EXPECT_EQ (configs[0].turnsRatio(), 10.0f);
    // Written as a single-precision division so that exact equality holds; the decimal 1.7 in
    // double precision would not compare equal.
    EXPECT_EQ (configs[1].turnsRatio(), 17.0f / 10.0f);
    EXPECT_EQ (configs[2].turnsRatio(), 17.0f / 10.0f);
}

TEST (TransformerConfig, CopiesAreBitExact)
{
    const auto neve = TransformerConfig::Neve_LI1166_Output();
    // Starts from the defaults, so the assignment has to overwrite every field that differs from
    // them.
    TransformerConfig copy;
    copy = neve;
    EXPECT_TRUE (differingFields (neve, copy).empty());
    EXPECT_EQ (copy.name, neve.name);
}

TEST (HysteresisCurve, CharacterCurvesAndFallback)
{
    const auto jensen = corvane::characterAt (0).hysteresisCurve;
    const auto neve = corvane::characterAt (1).hysteresisCurve;
    const auto finemet = corvane::characterAt (2).hysteresisCurve;
    EXPECT_EQ (jensen.targetC, 0.55f);
    // Entry 10 belongs to the full hysteresis amount and entry 0 to none, which is why entry 0
    // must be exactly 0 dB for all curves.
    EXPECT_EQ (jensen.trimDb[10], -1.4437f);
    EXPECT_EQ (neve.targetC, 0.16f);
    EXPECT_EQ (neve.trimDb[10], -1.7104f);
    EXPECT_EQ (finemet.targetC, 0.7f);
    EXPECT_EQ (finemet.trimDb[5], -0.7145f);
    for (const auto& curve : { jensen, neve, finemet })
        EXPECT_EQ (curve.trimDb[0], 0.0f);
    // Any index past Neve takes the FINEMET curve.
    EXPECT_EQ (corvane::characterAt (7).hysteresisCurve.trimDb, finemet.trimDb);
}

// Tests, tools and the panel name a character by its entry; two entries
// with one name would make their reports ambiguous, and a list kept beside
// the table would fall behind it when a character is added.
TEST (Characters, EachEntryHasNamesOfItsOwn)
{
    const auto configs = corvane::builtInConfigs();
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ (configs.size(), corvane::characters.size());
    std::set<std::string_view> configNames, choiceNames, labels;
    for (size_t i = 0; i < corvane::characters.size(); ++i)
    {
        const auto& character = corvane::characters[i];
        EXPECT_EQ (configs[i].name, character.config().name);
        // insert reports false in second when the name is already in the set, so a duplicate fails
        // at the index of its later entry.
        EXPECT_TRUE (configNames.insert (character.config().name).second) << i;
        EXPECT_TRUE (choiceNames.insert (character.choiceName).second) << i;
        EXPECT_TRUE (labels.insert (character.selectorLabel).second) << i;
        // Compares addresses: characterAt must hand out the table's own entry, not a copy with
        // equal contents.
        EXPECT_EQ (&corvane::characterAt (static_cast<int> (i)), &character);
    }
}
