#include "dsp/GainStaging.h"

#include <limits>

namespace corvane
{
namespace
{
// The input sits 8.4 dB below the parameter so that 0 dB meets the core in its
// linear region; the output makes it back up with 14 dB.
constexpr float inputOffsetDb = -8.4f;
constexpr float outputOffsetDb = 14.0f;
constexpr float leaveAlone = std::numeric_limits<float>::quiet_NaN();
} // namespace

ModelTargets stageGains (float inputGainDb, float outputGainDb, const Character& character, float hysteresis) noexcept
{
    const auto staging = character.hysteresisStaging (hysteresis);
    const float inputDb = inputGainDb + inputOffsetDb;
    const float outputDb = character.levelOffsetDb + outputOffsetDb + outputGainDb + staging.trimDb;

    // The drive law: d runs from 1 to 1.5 as the amount runs from 0 to 1.
    const float d = 0.5f * staging.amount + 1.0f;
    const float dc = std::clamp (d, 0.0f, 1.5f);

    ModelTargets t;
    t.inputGain = std::isfinite (inputDb) ? std::pow (10.0f, inputDb / 20.0f) : leaveAlone;
    t.outputGain = std::isfinite (outputDb) ? std::pow (10.0f, outputDb / 20.0f) : leaveAlone;
    t.drive = std::isfinite (d) ? std::pow (10.0f, 0.3575f * dc - 0.4437f) : leaveAlone;
    t.makeup = std::isfinite (d) ? std::pow (10.0f, 0.2466f - 0.2279f * dc) : leaveAlone;
    t.hysteresis = std::clamp (staging.amount, 0.0f, 1.0f); // NaN stays NaN
    return t;
}

} // namespace corvane
