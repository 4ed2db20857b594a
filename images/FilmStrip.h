#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <memory>

class PngReader;

// A film strip of square frames stacked vertically, decoded from PNG data and
// held as compactly as its file allows: a palette strip keeps one byte per
// pixel (a quarter of a decoded picture; the double-resolution knob strip
// takes 34 MB instead of 135 MB), anything else is kept as JUCE decodes it.
// A palette strip is decoded only as far as the furthest frame asked for so
// far (knobs at rest rarely stand past the middle frame), and frames are
// turned into pictures one at a time, when they are drawn.
class FilmStrip
{
public:
    FilmStrip();
    // `pngData` must outlive the strip: a palette strip reads on from it as
    // later frames are asked for.
    FilmStrip (const void* pngData, size_t size);
    ~FilmStrip();
    FilmStrip (FilmStrip&&) noexcept;
    FilmStrip& operator= (FilmStrip&&) noexcept;

    // The number of frames the strip in `pngData` declares in its header,
    // read without decoding it; 0 when that is no PNG of square frames.
    static int declaredFrames (const void* pngData, size_t size);

    bool isValid() const noexcept { return frameCount() > 0; }
    int frameSize() const noexcept { return width; }
    int frameCount() const noexcept { return width > 0 ? height / width : 0; }

    // Frame `index` (limited to the strip) as a premultiplied ARGB picture of
    // frameSize() square; invalid when the strip's data breaks off before it.
    juce::Image frame (int index) const;

private:
    bool openPalette (const void* pngData, size_t size);
    bool decodeRowsBefore (int row) const;

    int width = 0, height = 0;
    std::unique_ptr<juce::uint8[]> indices;
    std::array<juce::PixelARGB, 256> palette {};
    juce::Image picture; // for strips that are not palette PNGs

    // A palette strip's reader, kept while rows remain to be decoded (and
    // dropped if the data turns out broken), and how many rows are in.
    mutable std::unique_ptr<PngReader> reader;
    mutable int decodedRows = 0;
};
