#include "editor/GlowingTrace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr float steps = 64.0f; // of a squared pixel, for the coverage table
constexpr float farAway = std::numeric_limits<float>::infinity();
constexpr auto mostLevels = static_cast<float> (std::numeric_limits<std::uint16_t>::max());

// What part of a pixel whose centre lies `distance` from the stroke's middle
// a stroke of this width covers; one narrower than a pixel covers at most
// its width.
std::uint8_t level (float strokeWidth, float distance)
{
    const float share = std::min (std::min (1.0f, strokeWidth), juce::jlimit (0.0f, 1.0f, 0.5f * strokeWidth + 0.5f - distance));
    return static_cast<std::uint8_t> (share * 255.0f + 0.5f);
}

// The columns, as centres of pixels, that lie within `reach` of the segment
// on the row whose centre is `y`: a capsule is convex, so they are one run,
// the union of what its two round ends and its straight band cover there.
std::pair<float, float> capsuleRow (juce::Point<float> from, juce::Point<float> to, juce::Point<float> direction, float length,
                                    float reach, float y)
{
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    const auto take = [&] (float a, float b)
    {
        low = std::min (low, std::min (a, b));
        high = std::max (high, std::max (a, b));
    };
    for (const auto end : { from, to })
        if (const float dy = y - end.y; std::abs (dy) <= reach)
        {
            const float half = std::sqrt (reach * reach - dy * dy);
            take (end.x - half, end.x + half);
        }

    // The band: within reach across the line, between the ends along it.
    const float dy = y - from.y;
    constexpr float level = 1.0e-6f;
    if (std::abs (direction.y) <= level)
    {
        if (std::abs (dy) <= reach)
            take (from.x, to.x);
    }
    else
    {
        const float middle = from.x + dy * direction.x / direction.y;
        const float half = reach / std::abs (direction.y);
        float bandLow = middle - half, bandHigh = middle + half;
        if (std::abs (direction.x) > level)
        {
            const float atStart = from.x - dy * direction.y / direction.x;
            const float atEnd = from.x + (length - dy * direction.y) / direction.x;
            bandLow = std::max (bandLow, std::min (atStart, atEnd));
            bandHigh = std::min (bandHigh, std::max (atStart, atEnd));
        }
        else if (dy * direction.y < 0.0f || dy * direction.y > length)
            bandHigh = bandLow - 1.0f;
        if (bandLow <= bandHigh)
            take (bandLow, bandHigh);
    }
    return { low, high };
}
} // namespace

void GlowingTrace::draw (juce::Image& picture, const std::vector<juce::Point<float>>& points, Stroke glow, Stroke core)
{
    jassert (picture.getFormat() == juce::Image::RGB);
    if (points.size() < 2 || ! picture.isValid())
        return;

    // Only the runs the last trace reached need clearing, unless the field
    // changes size.
    if (picture.getWidth() != width || picture.getHeight() != height)
    {
        width = picture.getWidth();
        height = picture.getHeight();
        nearest.assign (static_cast<size_t> (width) * static_cast<size_t> (height), farAway);
        rowFirst.assign (static_cast<size_t> (height), width);
        rowEnd.assign (static_cast<size_t> (height), 0);
    }
    for (size_t y = 0; y < rowFirst.size(); ++y)
    {
        if (rowFirst[y] < rowEnd[y])
            std::fill (nearest.begin() + static_cast<std::ptrdiff_t> (y * static_cast<size_t> (width) + static_cast<size_t> (rowFirst[y])),
                       nearest.begin() + static_cast<std::ptrdiff_t> (y * static_cast<size_t> (width) + static_cast<size_t> (rowEnd[y])), farAway);
        rowFirst[y] = width;
        rowEnd[y] = 0;
    }
    prepareLevels (glow, core);

    for (size_t i = 0; i + 1 < points.size(); ++i)
        reach (points[i], points[i + 1], i == 0, i + 2 == points.size());

    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readWrite);
    const auto glowPixel = glow.colour.getPixelARGB();
    const auto corePixel = core.colour.getPixelARGB();
    const auto kept = levels.size();
    for (int y = 0; y < height; ++y)
    {
        const auto* row = nearest.data() + static_cast<size_t> (y) * static_cast<size_t> (width);
        for (int x = rowFirst[static_cast<size_t> (y)]; x < rowEnd[static_cast<size_t> (y)]; ++x)
        {
            const auto index = static_cast<size_t> (std::min (mostLevels, row[x] * steps));
            if (index >= kept)
                continue;
            const auto [g, c] = levels[index];
            auto* pixel = reinterpret_cast<juce::PixelRGB*> (data.getPixelPointer (x, y));
            if (g != 0)
                pixel->blend (glowPixel, g);
            if (c != 0)
                pixel->blend (corePixel, c);
        }
    }
}

void GlowingTrace::prepareLevels (Stroke glow, Stroke core)
{
    reachRadius = 0.5f * std::max (glow.width, core.width) + 0.5f;
    const auto count = static_cast<size_t> (std::min (mostLevels, std::ceil (reachRadius * reachRadius * steps)));
    levels.resize (count);
    for (size_t i = 0; i < count; ++i)
    {
        const float distance = std::sqrt ((static_cast<float> (i) + 0.5f) / steps);
        levels[i] = { level (glow.width, distance), level (core.width, distance) };
    }
}

void GlowingTrace::reach (juce::Point<float> from, juce::Point<float> to, bool flatStart, bool flatEnd)
{
    const auto along = to - from;
    const float length = along.getDistanceFromOrigin();
    const auto direction = length > 0.0f ? along / length : juce::Point<float> (1.0f, 0.0f);
    // The trace's own ends are cut square through their points.
    const float first = flatStart ? 0.0f : std::numeric_limits<float>::lowest();
    const float last = flatEnd ? length : std::numeric_limits<float>::max();

    const int y0 = std::max (0, static_cast<int> (std::floor (std::min (from.y, to.y) - reachRadius)));
    const int y1 = std::min (height, static_cast<int> (std::ceil (std::max (from.y, to.y) + reachRadius)) + 1);
    for (int y = y0; y < y1; ++y)
    {
        const float centreY = static_cast<float> (y) + 0.5f;
        const auto [low, high] = capsuleRow (from, to, direction, length, reachRadius, centreY);
        const int x0 = std::max (0, static_cast<int> (std::ceil (low - 0.5f)));
        const int x1 = std::min (width, static_cast<int> (std::floor (high - 0.5f)) + 1);
        if (x0 >= x1)
            continue;
        rowFirst[static_cast<size_t> (y)] = std::min (rowFirst[static_cast<size_t> (y)], x0);
        rowEnd[static_cast<size_t> (y)] = std::max (rowEnd[static_cast<size_t> (y)], x1);

        // The squared distance to the segment's nearest point, with no
        // branches and no conversions, so the compiler can do several pixels
        // at once; written so that each choice keeps the pixel's old value,
        // the form the compiler turns into vector selects.
        auto* row = nearest.data() + static_cast<size_t> (y) * static_cast<size_t> (width);
        const float oy = centreY - from.y;
        for (int x = x0; x < x1; ++x)
        {
            const float ox = static_cast<float> (x) + 0.5f - from.x;
            const float s = ox * direction.x + oy * direction.y; // along the segment
            const float t = std::min (length, std::max (0.0f, s));
            const float ex = ox - t * direction.x, ey = oy - t * direction.y;
            float squared = std::min (row[x], ex * ex + ey * ey);
            squared = s < first ? row[x] : squared;
            squared = s > last ? row[x] : squared;
            row[x] = squared;
        }
    }
}
