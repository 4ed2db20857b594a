#pragma once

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

    // `points` are in the picture's pixels (a pixel's centre lies at +0.5);
    // the glow is drawn first, the core over it.
    void draw (juce::Image& rgbPicture, const std::vector<juce::Point<float>>& points, Stroke glow, Stroke core);

private:
    void reach (juce::Point<float> from, juce::Point<float> to, bool flatStart, bool flatEnd);
    void prepareLevels (Stroke glow, Stroke core);

    int width = 0, height = 0;
    float reachRadius = 0.0f;
    // Each pixel's squared distance from the trace (as far as the glow
    // reaches), and the columns each row's near pixels span; kept so drawing
    // seldom allocates, and so the next drawing clears only those runs.
    std::vector<float> nearest;
    std::vector<int> rowFirst, rowEnd;
    // Both strokes' coverage (0..255) by squared distance in 1/64ths of a
    // pixel squared.
    std::vector<std::array<std::uint8_t, 2>> levels;
};
