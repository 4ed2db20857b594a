#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A picture resampled to `width` x `height` pixels from `sourceArea` (in the
// source's pixels, fractions allowed): each new pixel is the mean of the
// source area it covers, weighted by how much of each source pixel lies
// inside, so a reduction carries no detail finer than its own pixels and
// shows no moire. Parts of the area beyond the source count as transparent
// when the source has alpha, else as its nearest edge. Same format as the
// source (premultiplied where it has alpha); an invalid image for an empty
// area or size.
juce::Image areaAverage (const juce::Image& source, juce::Rectangle<float> sourceArea, int width, int height);

// The same reduction made from source rows handed over one at a time, top to
// bottom, so a source that is decoded row by row never has to exist whole.
// Each source row is reduced across once and added to every new row it
// covers; a new row is written as soon as its last source row is in.
class AreaAverager
{
public:
    // For a source of `sourceWidth` x `sourceHeight` pixels in `format`;
    // invalid (result() too) for an empty area or size.
    AreaAverager (juce::Image::PixelFormat format, int sourceWidth, int sourceHeight,
                  juce::Rectangle<float> sourceArea, int width, int height);

    // Source row `y`, in the format's pixel layout (sourceWidth pixels).
    // Rows must come in order; those the area does not reach are passed over.
    void addRow (int y, const juce::uint8* pixels);

    // Whether every new row is written, so later source rows are not needed.
    bool isComplete() const noexcept { return nextRow >= result.getHeight(); }

    // The picture, once complete (rows not yet written are undefined before).
    const juce::Image& picture() const noexcept { return result; }

private:
    // The source pixels one new pixel covers along one axis, with their shares.
    struct Footprint
    {
        int first = 0;
        std::vector<float> weights;

        int last() const noexcept { return first + static_cast<int> (weights.size()) - 1; }
    };

    static std::vector<Footprint> footprints (float start, float length, int count, int limit, bool clearOutside);
    void reduceAcross (const juce::uint8* pixels);

    juce::Image result;
    int channels = 0; // every byte of a pixel is averaged alike
    std::vector<Footprint> columns, rows;
    std::vector<float> across;
    std::vector<std::vector<float>> sums; // the new rows begun and not yet written, from nextRow on
    int nextRow = 0;
};
