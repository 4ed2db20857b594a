#pragma once

#include "dsp/TransformerConfig.h"

// A core material with round numbers, so susceptibilities can be worked by
// hand: at H + alpha M = 0 the Langevin argument is 0, L = 0 and L' = 1/3.
// Its curve varies on a scale of about 2 A/m, far coarser than any real core.
inline corvane::TransformerConfig roundMaterial()
{
    corvane::TransformerConfig config;
    config.Ms = 3.0f;
    config.a = 1.0f;
    config.alpha = 0.5f;
    config.k = 1.0f;
    config.c = 0.5f;
    config.eddyCoefficient = 0.0f;
    config.excessCoefficient = 0.0f;
    return config;
}
