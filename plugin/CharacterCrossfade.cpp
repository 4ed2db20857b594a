/*
 * Runs a four-state transition that hides a change of the models behind the dry signal. For each
 * slice advance() comes first: it steps the state sample by sample, records the mix amounts in a
 * curve and reports where the models may switch. After the models have run, process() applies that
 * curve. It feeds the power followers in steady slices too, so a level match is ready when a
 * change begins.
 */
#include "plugin/CharacterCrossfade.h"

#include <algorithm>
#include <cmath>

void CharacterCrossfade::prepare (double sampleRate, int maxBlockSize)
{
    step = static_cast<float> (1.0 / (0.012 * sampleRate));
    holdSamples = std::max (1, static_cast<int32_t> (0.02f * static_cast<float> (sampleRate)));
    powerSmoothing = static_cast<float> (1.0 - std::exp (-1.0 / (0.05 * sampleRate)));
    curve.assign (static_cast<size_t> (std::max (1, maxBlockSize)), 0.0f);
    reset();
}

void CharacterCrossfade::reset() noexcept
{
    current = State::idle;
    amount = 0.0f;
    holdCounter = 0;
    for (int ch = 0; ch < 2; ++ch)
    {
        wetPower[ch] = dryPower[ch] = 0.0f;
        levelMatchGain[ch] = 1.0f;
    }
}

CharacterCrossfade::Slice CharacterCrossfade::advance (bool changeWanted, int n, int numChannels) noexcept
{
    switch (current)
    {
        case State::idle:
            if (! changeWanted)
                return {};
            // Measured only on leaving idle, then kept for the whole transition so the dry level
            // never jumps midway. Powers of 0.04 wet and 0.01 dry give a gain of 2; silence on
            // both sides gives 1.
            for (int ch = 0; ch < numChannels; ++ch)
            {
                float g = std::sqrt ((wetPower[ch] + 1e-10f) / (dryPower[ch] + 1e-10f));
                levelMatchGain[ch] = std::isfinite (g) ? std::clamp (g, 0.0625f, 16.0f) : 1.0f;
            }
            current = State::fadingToDry;
            break;
        case State::fadingToDry:
            if (! changeWanted)
                current = State::fadingBack; // turned back before the switch
            break;
        case State::holding:
        // A further change fades out again from the present amount. From holding that is already
        // 1, so the first sample completes the fade and switchAt becomes 1.
        case State::fadingBack:
            if (changeWanted)
                current = State::fadingToDry;
            break;
    }

    Slice slice;
    slice.steady = false;
    for (int i = 0; i < n; ++i)
    {
        switch (current)
        {
            case State::fadingBack:
                amount = std::max (amount - step, 0.0f);
                if (amount <= 0.0f)
                    current = State::idle;
                break;
            case State::holding:
                if (holdCounter-- <= 1)
                    current = State::fadingBack;
                break;
            case State::fadingToDry:
                amount = std::min (amount + step, 1.0f);
                if (amount >= 1.0f)
                {
                    current = State::holding;
                    holdCounter = holdSamples;
                    // Sample i is the first fully dry one, so the models switch after it; on the
                    // slice's last sample this equals n.
                    slice.switchAt = i + 1;
                }
                break;
            case State::idle:
                break;
        }
        curve[(size_t) i] = amount;
    }
    return slice;
}

void CharacterCrossfade::process (float* const* wet, const float* const* dry, int numChannels, int n, bool steady) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* y = wet[ch];
        const float* d = dry[ch];

        // The followers hear the models before the transition mix.
        float w = wetPower[ch], p = dryPower[ch];
        for (int i = 0; i < n; ++i)
        {
            w += powerSmoothing * (y[i] * y[i] - w);
            p += powerSmoothing * (d[i] * d[i] - p);
        }
        // A NaN would otherwise stay in the follower for good, since each update builds on the
        // last.
        wetPower[ch] = std::isfinite (w) ? w : 0.0f;
        dryPower[ch] = std::isfinite (p) ? p : 0.0f;

        if (steady)
            continue;
        const float g = levelMatchGain[ch];
        for (int i = 0; i < n; ++i)
        {
            const float f = curve[(size_t) i];
            if (f >= 1.0f)
                y[i] = g * d[i];
            else if (f > 0.0f)
                y[i] = (1.0f - f) * y[i] + f * g * d[i];
        }
    }
}
