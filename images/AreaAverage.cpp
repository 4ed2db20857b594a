#include "images/AreaAverage.h"

#include <algorithm>
#include <array>
#include <cmath>

// For each of `count` new pixels of the span [start, start + length) over a
// source `limit` pixels long; `clearOutside`: what lies beyond the source
// counts as nothing rather than being left out.
std::vector<AreaAverager::Footprint> AreaAverager::footprints (float start, float length, int count, int limit, bool clearOutside)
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

AreaAverager::AreaAverager (juce::Image::PixelFormat format, int sourceWidth, int sourceHeight,
                            juce::Rectangle<float> sourceArea, int width, int height)
{
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0 || sourceArea.isEmpty())
        return;

    // Every pixel is written before the picture is complete, so it starts
    // uncleared.
    result = juce::Image (format, width, height, false, juce::SoftwareImageType());
    channels = juce::Image::BitmapData (result, juce::Image::BitmapData::readOnly).pixelStride;
    const bool clearOutside = result.hasAlphaChannel();
    columns = footprints (sourceArea.getX(), sourceArea.getWidth(), width, sourceWidth, clearOutside);
    rows = footprints (sourceArea.getY(), sourceArea.getHeight(), height, sourceHeight, clearOutside);
    across.resize (static_cast<size_t> (width * channels));
}

namespace
{
// One source row reduced across into `across`, for pixels of `channels`
// bytes, each kept in registers while its footprint is summed.
template <size_t channels, typename Footprints>
void reduceRow (const Footprints& columns, const juce::uint8* pixels, float* across)
{
    for (const auto& columnPrint : columns)
    {
        std::array<float, channels> pixel {};
        const juce::uint8* from = pixels + static_cast<size_t> (columnPrint.first) * channels;
        for (const float w : columnPrint.weights)
        {
            for (size_t c = 0; c < channels; ++c)
                pixel[c] += w * static_cast<float> (from[c]);
            from += channels;
        }
        across = std::copy (pixel.begin(), pixel.end(), across);
    }
}
} // namespace

void AreaAverager::reduceAcross (const juce::uint8* pixels)
{
    switch (channels)
    {
        case 1: reduceRow<1> (columns, pixels, across.data()); break;
        case 3: reduceRow<3> (columns, pixels, across.data()); break;
        default: reduceRow<4> (columns, pixels, across.data()); break;
    }
}

void AreaAverager::addRow (int y, const juce::uint8* pixels)
{
    const int height = static_cast<int> (rows.size());
    if (isComplete() || y < rows[static_cast<size_t> (nextRow)].first)
        return;

    // The new rows from nextRow on that this source row reaches, begun with
    // nothing when it is their first.
    size_t begun = 0;
    for (; nextRow + static_cast<int> (begun) < height; ++begun)
        if (rows[static_cast<size_t> (nextRow) + begun].first > y)
            break;
    if (sums.size() < begun)
        sums.resize (begun, std::vector<float> (across.size()));
    reduceAcross (pixels);
    for (size_t k = 0; k < begun; ++k)
    {
        const auto& rowPrint = rows[static_cast<size_t> (nextRow) + k];
        auto& sum = sums[k];
        if (y == rowPrint.first)
            std::fill (sum.begin(), sum.end(), 0.0f);
        if (y <= rowPrint.last())
        {
            const float share = rowPrint.weights[static_cast<size_t> (y - rowPrint.first)];
            for (size_t i = 0; i < sum.size(); ++i)
                sum[i] += share * across[i];
        }
    }

    // The new rows this source row ends.
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    while (nextRow < height && rows[static_cast<size_t> (nextRow)].last() <= y)
    {
        juce::uint8* line = out.getLinePointer (nextRow);
        const float* sum = sums.front().data();
        // Through int, which the compiler converts four at a time; the sums
        // are never negative, so this rounds as a direct conversion would.
        // The length is held apart, as a byte store could alias the vector.
        const size_t length = across.size();
        for (size_t i = 0; i < length; ++i)
            line[i] = static_cast<juce::uint8> (static_cast<int> (std::min (255.0f, sum[i] + 0.5f)));
        std::rotate (sums.begin(), sums.begin() + 1, sums.end());
        ++nextRow;
    }
}

juce::Image areaAverage (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height)
{
    if (! source.isValid())
        return {};
    AreaAverager averager (source.getFormat(), source.getWidth(), source.getHeight(), sourceArea, width, height);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < source.getHeight() && ! averager.isComplete(); ++y)
        averager.addRow (y, in.getLinePointer (y));
    return averager.isComplete() ? averager.picture() : juce::Image();
}
