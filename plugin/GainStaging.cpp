#include "plugin/GainStaging.h"

#include "dsp/Characters.h"

#include <algorithm>
#include <cmath>

namespace
{
// The input sits 8.4 dB below the parameter so that 0 dB meets the core in its
// linear region; the output makes it back up with 14 dB.
constexpr float inputOffsetDb = -8.4f;
constexpr float outputOffsetDb = 14.0f;
} // namespace

GainTargets computeGainTargets (float inputGainDb, float outputGainDb, int character, float crossover) noexcept
{
    const auto& entry = corvane::characterAt (character);
    const auto staging = entry.hysteresisStaging (crossover);

    GainTargets t;
    t.inputDb = inputGainDb + inputOffsetDb;
    t.outputDb = entry.levelOffsetDb + outputOffsetDb + outputGainDb + staging.trimDb;
    t.inputGain = std::pow (10.0f, t.inputDb / 20.0f);
    t.outputGain = std::pow (10.0f, t.outputDb / 20.0f);

    t.driveShape = 0.5f * staging.effectiveCrossover + 1.0f;
    const float dc = std::clamp (t.driveShape, 0.0f, 1.5f);
    t.drive = std::pow (10.0f, 0.3575f * dc - 0.4437f);
    t.makeup = std::pow (10.0f, 0.2466f - 0.2279f * dc);
    t.crossover = std::clamp (staging.effectiveCrossover, 0.0f, 1.0f);
    return t;
}
