#include "editor/TraceDistanceField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float farAway = std::numeric_limits<float>::infinity();
// Four lanes for the baseline's SSE2 registers, eight for AVX2's: a vector
// wider than the registers is not split well, its choices least of all.
using FourLanes = float __attribute__ ((vector_size (16)));
using EightLanes = float __attribute__ ((vector_size (32)));

// One segment's squared distances, kept where they are lower. Inlined into
// each instruction set's copy below; `WithFlatEnds` only for the trace's
// first and last segments, which are cut square.
template <typename Group, bool WithFlatEnds>
[[gnu::always_inline]] inline void addSegmentTo (const TraceDistanceField::Rows& field, juce::Point<float> from, juce::Point<float> to, bool flatStart,
                                                 bool flatEnd)
{
    const auto along = to - from;
    const float length = along.getDistanceFromOrigin();
    const auto direction = length > 0.0f ? along / length : juce::Point<float> (1.0f, 0.0f);
    const float first = flatStart ? 0.0f : std::numeric_limits<float>::lowest();
    const float last = flatEnd ? length : std::numeric_limits<float>::max();
    const float reach = field.reach;

    // On each row the reach lies within the segment's box widened by the
    // reach and within the band of that half-width round its line: a run a
    // little wider than the exact one, found without square roots.
    const int y0 = std::max (0, static_cast<int> (std::floor (std::min (from.y, to.y) - reach)));
    const int y1 = std::min (field.height, static_cast<int> (std::ceil (std::max (from.y, to.y) + reach)) + 1);
    const float boxLow = std::max (0.0f, std::min (from.x, to.x) - reach);
    const float boxHigh = std::min (static_cast<float> (field.width), std::max (from.x, to.x) + reach);
    const bool slanted = std::abs (direction.y) > 1.0e-6f;
    const float slope = slanted ? direction.x / direction.y : 0.0f;
    const float across = slanted ? reach / std::abs (direction.y) : 0.0f;

    constexpr int Width = static_cast<int> (sizeof (Group) / sizeof (float));
    static_assert (Width <= TraceDistanceField::padding);
    std::array<float, static_cast<size_t> (Width)> centres {};
    for (size_t i = 0; i < centres.size(); ++i)
        centres[i] = static_cast<float> (i) + 0.5f;
    Group columnCentre;
    static_assert (sizeof columnCentre == sizeof centres);
    std::memcpy (&columnCentre, centres.data(), sizeof columnCentre);
    const Group zero {}, lengthLanes = zero + length, firstLanes = zero + first, lastLanes = zero + last;

    for (int y = y0; y < y1; ++y)
    {
        const float oy = static_cast<float> (y) + 0.5f - from.y;
        float low = boxLow, high = boxHigh;
        if (slanted)
        {
            const float middle = from.x + oy * slope;
            low = std::max (low, middle - across);
            high = std::min (high, middle + across);
        }
        // The pixels whose centres lie in [low, high], in whole groups from
        // the first; the row's padding takes the last group's overhang.
        const int x0 = static_cast<int> (std::ceil (low - 0.5f));
        const int x1 = static_cast<int> (std::floor (high - 0.5f)) + 1;
        if (x0 >= x1)
            continue;
        const int end = x0 + (x1 - x0 + Width - 1) / Width * Width;
        field.rowFirst[y] = std::min (field.rowFirst[y], x0);
        field.rowEnd[y] = std::max (field.rowEnd[y], end);

        // Each choice is written to keep the pixel's old value, the form the
        // compiler turns into vector selects.
        float* row = field.nearest + static_cast<size_t> (y) * static_cast<size_t> (field.stride);
        for (int x = x0; x < end; x += Width)
        {
            Group kept;
            std::memcpy (&kept, row + x, sizeof kept);
            const Group ox = (static_cast<float> (x) + columnCentre) - from.x;
            const Group s = ox * direction.x + oy * direction.y; // along the segment
            Group t = zero < s ? s : zero;
            t = t < lengthLanes ? t : lengthLanes;
            const Group ex = ox - t * direction.x, ey = oy - t * direction.y;
            const Group squared = ex * ex + ey * ey;
            Group lowered = squared < kept ? squared : kept;
            if constexpr (WithFlatEnds)
            {
                lowered = s < firstLanes ? kept : lowered;
                lowered = s > lastLanes ? kept : lowered;
            }
            std::memcpy (row + x, &lowered, sizeof lowered);
        }
    }
}

template <typename Group>
[[gnu::always_inline]] inline void addAnySegment (const TraceDistanceField::Rows& field, juce::Point<float> from, juce::Point<float> to, bool flatStart,
                                                  bool flatEnd)
{
    if (flatStart || flatEnd)
        addSegmentTo<Group, true> (field, from, to, flatStart, flatEnd);
    else
        addSegmentTo<Group, false> (field, from, to, false, false);
}

void addSegmentBaseline (const TraceDistanceField::Rows& field, juce::Point<float> from, juce::Point<float> to, bool flatStart, bool flatEnd)
{
    addAnySegment<FourLanes> (field, from, to, flatStart, flatEnd);
}

#if defined(__x86_64__)
[[gnu::target ("avx2")]] void addSegmentAvx2 (const TraceDistanceField::Rows& field, juce::Point<float> from, juce::Point<float> to, bool flatStart,
                                               bool flatEnd)
{
    addAnySegment<EightLanes> (field, from, to, flatStart, flatEnd);
}
#endif

TraceDistanceField::AddSegment addSegmentFor (corvane::InstructionSet set)
{
#if defined(__x86_64__)
    if (set >= corvane::InstructionSet::avx2)
        return addSegmentAvx2;
#endif
    (void) set;
    return addSegmentBaseline;
}
} // namespace

TraceDistanceField::TraceDistanceField (corvane::InstructionSet ceiling)
    : addSegment (addSegmentFor (corvane::supportedInstructionSet (ceiling)))
{
}

void TraceDistanceField::clear (int newWidth, int newHeight, float newReach)
{
    reach = newReach;
    if (newWidth != width || newHeight != height)
    {
        width = newWidth;
        height = newHeight;
        stride = width + padding;
        nearest.assign (static_cast<size_t> (stride) * static_cast<size_t> (height), farAway);
        rowFirst.assign (static_cast<size_t> (height), stride);
        rowEnd.assign (static_cast<size_t> (height), 0);
        return;
    }
    for (size_t y = 0; y < rowFirst.size(); ++y)
    {
        if (rowFirst[y] < rowEnd[y])
        {
            auto* row = nearest.data() + y * static_cast<size_t> (stride);
            std::fill (row + rowFirst[y], row + rowEnd[y], farAway);
        }
        rowFirst[y] = stride;
        rowEnd[y] = 0;
    }
}

void TraceDistanceField::add (juce::Point<float> from, juce::Point<float> to, bool flatStart, bool flatEnd)
{
    addSegment ({ nearest.data(), width, stride, height, rowFirst.data(), rowEnd.data(), reach }, from, to, flatStart, flatEnd);
}
