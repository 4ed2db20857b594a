#pragma once

#include "dsp/InstructionSet.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

// Each pixel's squared distance from the nearest segment of a polyline, as
// far as a given reach: the scope trace's costliest step. Each segment lowers
// the pixels its reach may touch on each row in groups as wide as the
// processor's vectors, with no per-pixel branches; pixels of a group beyond
// the reach get their true (far) distance, which draws nothing, and rows are
// padded for the last group's overhang. The pass is compiled for the
// baseline (four lanes) and for AVX2 (eight): the same IEEE operations lane
// by lane, so the same bits.
class TraceDistanceField
{
public:
    static constexpr int padding = 8; // pixels past each row's end

    explicit TraceDistanceField (corvane::InstructionSet ceiling = corvane::InstructionSet::avx512);

    // A field of this size with nothing near, as cheaply as the last trace
    // allows: only the runs it reached are cleared.
    void clear (int width, int height, float reach);

    // Lowers the distances near the segment; a flat end cuts the reach
    // square through its point, otherwise it is round.
    void add (juce::Point<float> from, juce::Point<float> to, bool flatStart, bool flatEnd);

    int getWidth() const noexcept { return width; }
    int getHeight() const noexcept { return height; }
    const float* row (int y) const noexcept { return nearest.data() + static_cast<size_t> (y) * static_cast<size_t> (stride); }
    // The columns of row `y` that may hold a near pixel: [first, end).
    int firstNear (int y) const noexcept { return rowFirst[static_cast<size_t> (y)]; }
    int endNear (int y) const noexcept { return std::min (width, rowEnd[static_cast<size_t> (y)]); }

    // What `add` runs: one segment into the rows of a field.
    struct Rows
    {
        float* nearest;
        int width, stride, height;
        int* rowFirst;
        int* rowEnd;
        float reach;
    };
    using AddSegment = void (*) (const Rows&, juce::Point<float> from, juce::Point<float> to, bool flatStart, bool flatEnd);

private:
    AddSegment addSegment;
    int width = 0, height = 0, stride = 0;
    float reach = 0.0f;
    std::vector<float> nearest;
    std::vector<int> rowFirst, rowEnd;
};
