#include "lookandfeel/AreaAverage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The source pixels one new pixel covers along one axis, with their shares.
struct Footprint
{
    int first = 0;
    std::vector<float> weights;
};

// For each of `count` new pixels of the span [start, start + length) over a
// source `limit` pixels long; `clearOutside`: what lies beyond the source
// counts as nothing rather than being left out.
std::vector<Footprint> footprints (float start, float length, int count, int limit, bool clearOutside)
{
    std::vector<Footprint> result (static_cast<size_t> (count));
    const double step = static_cast<double> (length) / count;
    for (int i = 0; i < count; ++i)
    {
        const double a = std::clamp (start + i * step, 0.0, static_cast<double> (limit));
        const double b = std::clamp (start + (i + 1) * step, 0.0, static_cast<double> (limit));
        auto& f = result[static_cast<size_t> (i)];
        f.first = std::min (static_cast<int> (std::floor (a)), limit - 1);
        const int last = std::max (f.first, std::min (static_cast<int> (std::ceil (b)) - 1, limit - 1));
        double total = 0.0;
        for (int p = f.first; p <= last; ++p)
        {
            const double overlap = std::min (b, p + 1.0) - std::max (a, static_cast<double> (p));
            f.weights.push_back (static_cast<float> (std::max (0.0, overlap)));
            total += std::max (0.0, overlap);
        }
        // A span wholly outside the source: nothing, or its nearest edge pixel.
        if (total <= 0.0)
        {
            f.weights.assign (1, clearOutside ? 0.0f : 1.0f);
            continue;
        }
        const double share = clearOutside ? step : total;
        for (auto& w : f.weights)
            w = static_cast<float> (w / share);
    }
    return result;
}
} // namespace

juce::Image areaAverage (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0 || sourceArea.isEmpty())
        return {};

    const juce::Image result (source.getFormat(), width, height, false, juce::SoftwareImageType());
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    const int channels = in.pixelStride; // every byte of a pixel is averaged alike
    const bool clearOutside = source.hasAlphaChannel();
    const auto columns = footprints (sourceArea.getX(), sourceArea.getWidth(), width, source.getWidth(), clearOutside);
    const auto rows = footprints (sourceArea.getY(), sourceArea.getHeight(), height, source.getHeight(), clearOutside);

    // One new row at a time: the source rows it covers, each reduced across
    // first, summed with their shares.
    const auto rowLength = static_cast<size_t> (width * channels);
    std::vector<float> across (rowLength), sum (rowLength);
    for (int y = 0; y < height; ++y)
    {
        std::fill (sum.begin(), sum.end(), 0.0f);
        const auto& rowPrint = rows[static_cast<size_t> (y)];
        for (size_t r = 0; r < rowPrint.weights.size(); ++r)
        {
            const juce::uint8* line = in.getLinePointer (rowPrint.first + static_cast<int> (r));
            for (int x = 0; x < width; ++x)
            {
                const auto& columnPrint = columns[static_cast<size_t> (x)];
                float* pixel = across.data() + x * channels;
                std::fill (pixel, pixel + channels, 0.0f);
                const juce::uint8* from = line + columnPrint.first * channels;
                for (const float w : columnPrint.weights)
                {
                    for (int c = 0; c < channels; ++c)
                        pixel[c] += w * static_cast<float> (from[c]);
                    from += channels;
                }
            }
            const float share = rowPrint.weights[r];
            for (size_t i = 0; i < rowLength; ++i)
                sum[i] += share * across[i];
        }
        juce::uint8* line = out.getLinePointer (y);
        for (size_t i = 0; i < rowLength; ++i)
            line[i] = static_cast<juce::uint8> (std::min (255.0f, sum[i] + 0.5f));
    }
    return result;
}
