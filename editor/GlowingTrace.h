#pragma once

#include "editor/TraceDistanceField.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

// The scope's trace drawn straight onto the pixels of an RGB picture: a wide
// translucent glow under a narrow core line, both strokes of one polyline
// with round joins and square ends. Each pixel keeps its distance from the nearest segment, and both
// strokes' coverage follow from it, so where the loop crosses itself or goes
// round again it is no denser than elsewhere, as one stroke of the whole
// path would look, and a pixel costs a few multiplications per segment that
// reaches it, however often that is.
class GlowingTrace
{
public:
    struct Stroke
    {
        float width; // in the picture's pixels
        juce::Colour colour;
    };

    explicit GlowingTrace (corvane::InstructionSet ceiling = corvane::InstructionSet::avx512) : field (ceiling) {}

    // `points` are in the picture's pixels (a pixel's centre lies at +0.5);
    // the glow is drawn first, the core over it.
    void draw (juce::Image& rgbPicture, const std::vector<juce::Point<float>>& points, Stroke glow, Stroke core);

    // Puts back, from `clean` (the picture as it was before, of the same
    // size), every pixel the last drawing may have touched: far less than
    // copying the whole picture again.
    void erase (juce::Image& rgbPicture, const juce::Image& clean) const;

private:
    float prepareLevels (Stroke glow, Stroke core);

    // Kept so drawing seldom allocates.
    TraceDistanceField field;
    // Both strokes' coverage (0..255) by squared distance in 1/64ths of a
    // pixel squared.
    std::vector<std::array<std::uint8_t, 2>> levels;
};
