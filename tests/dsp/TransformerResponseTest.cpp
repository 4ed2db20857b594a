// What a listener hears from one channel: level, saturation, the
// level-dependent bass roll-off and the aliasing of the two modes.
#include "tests/dsp/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>

using namespace modeltest;

namespace
{
const char* characterName (int character)
{
    static const char* names[] = { "Jensen", "Neve", "Finemet" };
    return names[character];
}

// Passband gain of the output network: the load against source and winding
// resistance.
double loadDividerDb (int character)
{
    const auto config = corvane::builtInConfigs()[static_cast<size_t> (character)];
    const double rs = config.sourceResistance + config.primaryResistance;
    return toDb (config.loadResistance / (rs + config.loadResistance));
}
} // namespace

struct SmallSignalCase
{
    int character;
    float rate;
    Oversampling mode;
};

class SmallSignalGain : public ::testing::TestWithParam<SmallSignalCase>
{
};

// At -40 dBFS the core is normalised to unity, so a 1 kHz tone comes out at
// the level of the output network's load divider (about 0 dB for the Jensen's
// 150 kohm load, -2.6 dB for the 600 ohm load of the other two).
TEST_P (SmallSignalGain, AtOneKilohertzIsTheLoadDivider)
{
    const auto [character, rate, mode] = GetParam();
    auto model = makeModel (character, rate, mode);
    const double gainDb = sineGainDb (*model, 0.01f, 1000.0);

    EXPECT_NEAR (gainDb, loadDividerDb (character), 0.25);
    RecordProperty ("gainDb", std::to_string (gainDb));
}

static std::vector<SmallSignalCase> smallSignalCases()
{
    std::vector<SmallSignalCase> cases;
    for (int character = 0; character < 3; ++character)
        for (const float rate : { 44100.0f, 48000.0f, 96000.0f })
            for (const auto mode : { off, fourTimes })
                cases.push_back ({ character, rate, mode });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Characters, SmallSignalGain, ::testing::ValuesIn (smallSignalCases()),
                          [] (const auto& testInfo) {
                              return std::string (characterName (testInfo.param.character)) + "_"
                                     + std::to_string (static_cast<int> (testInfo.param.rate)) + "_"
                                     + modeName (testInfo.param.mode);
                          });

struct CharacterMode
{
    int character;
    Oversampling mode;
};

std::string characterModeName (const ::testing::TestParamInfo<CharacterMode>& testInfo)
{
    return std::string (characterName (testInfo.param.character)) + "_" + modeName (testInfo.param.mode);
}

static const auto allCharactersBothModes = ::testing::Values (CharacterMode { 0, off }, CharacterMode { 1, off },
                                                               CharacterMode { 2, off }, CharacterMode { 0, fourTimes },
                                                               CharacterMode { 1, fourTimes }, CharacterMode { 2, fourTimes });

class Saturation : public ::testing::TestWithParam<CharacterMode>
{
};

// Driving harder compresses the fundamental and raises the third harmonic
// step by step.
TEST_P (Saturation, CompressesAndAddsThirdHarmonicAsDriveRises)
{
    const auto [character, mode] = GetParam();
    double previousGain = 0.0, previousThird = -200.0;
    double firstGain = 0.0;
    for (const float level : { 0.03f, 0.1f, 0.3f, 1.0f, 3.0f })
    {
        auto model = makeModel (character, 48000.0f, mode);
        double thirdDb = 0.0;
        const double gainDb = sineGainDb (*model, level, 200.0, &thirdDb);
        if (level == 0.03f)
            firstGain = gainDb;
        else
        {
            EXPECT_LT (gainDb, previousGain) << "level " << level;
            EXPECT_GT (thirdDb, previousThird) << "level " << level;
        }
        previousGain = gainDb;
        previousThird = thirdDb;
    }
    EXPECT_LT (previousGain, firstGain - 6.0) << "hard drive compresses by more than 6 dB";
    EXPECT_GT (previousThird, -20.0) << "hard drive gives a strong third harmonic";
}

INSTANTIATE_TEST_SUITE_P (Characters, Saturation, allCharactersBothModes, characterModeName);

struct BassCase
{
    int character;
    float loudLevel;
    double minExtraLossDb; // at 20 Hz, against a fixed inductance
};

class TrackedInductance : public ::testing::TestWithParam<BassCase>
{
};

// The magnetizing inductance follows the core's permeability: quiet signals
// see the initial inductance, loud ones a lower one, so the bass roll-off
// moves up with level. Measured against the same model with the inductance
// held fixed.
TEST_P (TrackedInductance, MovesTheBassRollOffWithLevel)
{
    const auto [character, loudLevel, minExtraLossDb] = GetParam();
    const auto bassLossDb = [character] (float level, bool tracking, double frequency) {
        auto model = makeModel (character, 48000.0f, off);
        internals (*model).inductanceTracking = tracking;
        return sineGainDb (*model, level, frequency);
    };

    EXPECT_NEAR (bassLossDb (0.01f, true, 20.0), bassLossDb (0.01f, false, 20.0), 0.05) << "quiet";
    EXPECT_LT (bassLossDb (loudLevel, true, 20.0), bassLossDb (loudLevel, false, 20.0) - minExtraLossDb) << "loud";
    EXPECT_NEAR (bassLossDb (loudLevel, true, 1000.0), bassLossDb (loudLevel, false, 1000.0), 0.3) << "midrange";

    // Averaged over whole periods of the tone, the tracked inductance sits
    // well below the initial one.
    auto model = makeModel (character, 48000.0f, off);
    auto x = sine (loudLevel, 20.0, 48000.0, 48000);
    double sum = 0.0;
    for (int pos = 0; pos < 48000; pos += 32)
    {
        model->processChunk (x.data() + pos, x.data() + pos, 32);
        sum += internals (*model).trackedInductance;
    }
    EXPECT_LT (sum / (48000 / 32), 0.8 * internals (*model).initialInductance);
}

INSTANTIATE_TEST_SUITE_P (Characters, TrackedInductance,
                          ::testing::Values (BassCase { 0, 1.0f, 2.0 }, BassCase { 1, 3.0f, 1.0 }),
                          [] (const auto& testInfo) { return std::string (characterName (testInfo.param.character)); });

class Aliasing : public ::testing::TestWithParam<int>
{
};

// Energy of a 5 kHz tone's output that is not at one of its harmonics,
// relative to the harmonic energy, in dB. At 44.1 kHz the steady output
// repeats every 441 samples, so a DFT over four periods puts every
// component, harmonic or folded, exactly on a bin.
double nonHarmonicRatioDb (int character, Oversampling mode)
{
    auto model = makeModel (character, 44100.0f, mode);
    auto y = sine (1.0f, 5000.0, 44100.0, 44100);
    process (*model, y);

    constexpr int window = 4 * 441;        // bins of 25 Hz
    constexpr int harmonicSpacing = 200;   // 5000 Hz / 25 Hz
    const int start = static_cast<int> (y.size()) - window;
    double harmonic = 0.0, other = 0.0;
    for (int k = 1; k < window / 2; ++k)
    {
        std::complex<double> bin = 0.0;
        for (int i = 0; i < window; ++i)
            bin += static_cast<double> (y[static_cast<size_t> (start + i)]) * std::polar (1.0, -2.0 * std::numbers::pi * k * i / window);
        (k % harmonicSpacing == 0 ? harmonic : other) += std::norm (bin);
    }
    return 10.0 * std::log10 (other / harmonic);
}

TEST_P (Aliasing, FourTimesFoldsFarLessThanOffForAHotHighTone)
{
    const int character = GetParam();
    const double offDb = nonHarmonicRatioDb (character, off);
    const double fourTimesDb = nonHarmonicRatioDb (character, fourTimes);

    EXPECT_LT (fourTimesDb, offDb - 30.0) << "Off " << offDb << " dB, 4x " << fourTimesDb << " dB";
    EXPECT_LT (fourTimesDb, -40.0);
    RecordProperty ("offDb", std::to_string (offDb));
    RecordProperty ("fourTimesDb", std::to_string (fourTimesDb));
}

INSTANTIATE_TEST_SUITE_P (Characters, Aliasing, ::testing::Values (0, 1, 2),
                          [] (const auto& testInfo) { return std::string (characterName (testInfo.param)); });
