/*
 * Each drawing works in three steps: prepareLevels tabulates both strokes' coverage by squared
 * distance, the distance field collects every segment of the polyline, and one pass over the
 * field's rows blends glow and core into the picture. The field stays as the drawing left it, and
 * erase reads its row spans to know which pixels to restore, so erase belongs after the draw it
 * undoes and before the next one.
 */
#include "editor/GlowingTrace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float steps = 64.0f; // of a squared pixel, for the coverage table
constexpr auto mostLevels = static_cast<float> (std::numeric_limits<std::uint16_t>::max());

// What part of a pixel whose centre lies `distance` from the stroke's middle
// a stroke of this width covers; one narrower than a pixel covers at most
// its width.
std::uint8_t level (float strokeWidth, float distance)
{
    // The edge ramps over one pixel, centred on the stroke's border. For width 2 and distance 1.25
    // the share is 1 + 0.5 - 1.25 = 0.25, which gives level 64.
    const float share = std::min (std::min (1.0f, strokeWidth), juce::jlimit (0.0f, 1.0f, 0.5f * strokeWidth + 0.5f - distance));
    return static_cast<std::uint8_t> (share * 255.0f + 0.5f);
}
} // namespace

void GlowingTrace::draw (juce::Image& picture, const std::vector<juce::Point<float>>& points, Stroke glow, Stroke core)
{
    jassert (picture.getFormat() == juce::Image::RGB);
    if (points.size() < 2 || ! picture.isValid())
        return;

    field.clear (picture.getWidth(), picture.getHeight(), prepareLevels (glow, core));
    // The two flags mark the path's first and last segment; with just two points the single
    // segment is both.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        field.add (points[i], points[i + 1], i == 0, i + 2 == points.size());

    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readWrite);
    const auto glowPixel = glow.colour.getPixelARGB();
    const auto corePixel = core.colour.getPixelARGB();
    const auto kept = levels.size();
    for (int y = 0; y < field.getHeight(); ++y)
    {
        const auto* row = field.row (y);
        for (int x = field.firstNear (y), end = field.endNear (y); x < end; ++x)
        {
            // The cap comes before the cast, so a huge distance cannot overflow the conversion.
            // The table never holds more than 65535 entries, so a capped index falls outside it
            // and the pixel is skipped.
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

void GlowingTrace::erase (juce::Image& picture, const juce::Image& clean) const
{
    jassert (clean.getBounds() == picture.getBounds() && clean.getFormat() == picture.getFormat());
    // On a size mismatch nothing is copied, because the field's spans would not fit these pixels.
    if (picture.getWidth() != field.getWidth() || picture.getHeight() != field.getHeight() || clean.getBounds() != picture.getBounds())
        return;
    const juce::Image::BitmapData from (clean, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (picture, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < field.getHeight(); ++y)
        if (const int first = field.firstNear (y), end = field.endNear (y); first < end)
            std::memcpy (to.getPixelPointer (first, y), from.getPixelPointer (first, y), static_cast<size_t> ((end - first) * from.pixelStride));
}

// Returns how far from the trace a pixel may be touched.
float GlowingTrace::prepareLevels (Stroke glow, Stroke core)
{
    // Beyond half the wider stroke plus half a pixel both levels are zero. Widths 6 and 2 give a
    // reach of 3.5, hence 12.25 * 64 = 784 entries.
    const float reachRadius = 0.5f * std::max (glow.width, core.width) + 0.5f;
    const auto count = static_cast<size_t> (std::min (mostLevels, std::ceil (reachRadius * reachRadius * steps)));
    levels.resize (count);
    for (size_t i = 0; i < count; ++i)
    {
        // Each entry is sampled at the middle of its step of squared distance, hence the added
        // half.
        const float distance = std::sqrt ((static_cast<float> (i) + 0.5f) / steps);
        levels[i] = { level (glow.width, distance), level (core.width, distance) };
    }
    return reachRadius;
}
