/*
 * Holds a vertical strip of square frames in one of two forms: palette indices with a
 * premultiplied colour table, or a whole ARGB image. The constructor tries decodePalette first and
 * falls back to JUCE's decoder when that declines or fails. frame() then cuts one square out of
 * whichever form was filled.
 */
#include "lookandfeel/FilmStrip.h"

#include "lookandfeel/PngReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace
{
// Larger than any strip we ship, small enough that a broken header cannot
// ask for more memory than the editor should ever hold.
constexpr png_uint_32 maxWidth = 2048;
constexpr png_uint_32 maxPixels = 64u * 1024u * 1024u;
} // namespace

// Reads only the first 24 bytes, so frames can be counted without decoding; 0 means refused. A 100
// x 12800 header gives 128.
int FilmStrip::declaredFrames (const void* pngData, size_t size)
{
    // The signature, then the header chunk's length and name, its width and
    // its height, each four bytes big-endian.
    static constexpr png_byte headerName[] = { 'I', 'H', 'D', 'R' };
    const auto* bytes = static_cast<const png_byte*> (pngData);
    if (size < 24 || png_sig_cmp (bytes, 0, 8) != 0 || std::memcmp (bytes + 12, headerName, 4) != 0)
        return 0;
    const png_uint_32 w = png_get_uint_32 (bytes + 16), h = png_get_uint_32 (bytes + 20);
    // The zero test must come before the modulo and the division. Dividing maxPixels by w avoids
    // the overflow that w * h could run into: at w = 2048, h may reach 32768.
    if (w == 0 || w > maxWidth || h % w != 0 || h > maxPixels / w)
        return 0;
    return static_cast<int> (h / w);
}

FilmStrip::FilmStrip (const void* pngData, size_t size)
{
    if (decodePalette (pngData, size))
        return;

    // decodePalette can fail after allocating the indices, so they go before the other form is
    // filled.
    width = height = 0;
    indices.reset();
    picture = juce::ImageFileFormat::loadFrom (pngData, size).convertedToFormat (juce::Image::ARGB);
    // An invalid image has width 0, so isValid has to be asked before the modulo.
    if (picture.isValid() && picture.getHeight() % picture.getWidth() == 0)
    {
        width = picture.getWidth();
        height = picture.getHeight();
    }
    else
    {
        picture = {};
    }
}

bool FilmStrip::decodePalette (const void* pngData, size_t size)
{
    PngReader reader (pngData, size);
    if (! reader.isValid())
        return false;
    std::vector<png_bytep> rows;

    // libpng reports its errors by a long jump back here; nothing that needs
    // destroying is made between the two.
    const auto png = reader.png;
    const auto info = reader.info;
    if (setjmp (png_jmpbuf (png)))
        return false;

    png_read_info (png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0;
    png_get_IHDR (png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
    png_colorp colours = nullptr;
    int colourCount = 0;
    if (type != PNG_COLOR_TYPE_PALETTE || w == 0 || w > maxWidth || h % w != 0 || h > maxPixels / w
        || png_get_PLTE (png, info, &colours, &colourCount) == 0)
        return false;

    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS (png, info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < std::min (colourCount, 256); ++i)
    {
        // tRNS may list fewer entries than the palette has colours; those past its end are opaque.
        const auto alpha = i < alphaCount && alphas != nullptr ? alphas[i] : png_byte { 255 };
        palette[static_cast<size_t> (i)] = juce::PixelARGB (alpha, colours[i].red, colours[i].green, colours[i].blue);
        palette[static_cast<size_t> (i)].premultiply();
    }

    // Spreads 1, 2 and 4 bit indices to a byte each, so a row fills exactly the w bytes the row
    // pointers below allow for.
    if (depth < 8)
        png_set_packing (png);
    png_set_interlace_handling (png);
    png_read_update_info (png, info);

    // Every byte is decoded into, so the indices start uncleared.
    indices = std::make_unique_for_overwrite<juce::uint8[]> (static_cast<size_t> (w) * h);
    rows.resize (h);
    for (png_uint_32 y = 0; y < h; ++y)
        rows[y] = indices.get() + static_cast<size_t> (y) * w;
    png_read_image (png, rows.data());

    width = static_cast<int> (w);
    height = static_cast<int> (h);
    return true;
}

juce::Image FilmStrip::frame (int index) const
{
    if (! isValid())
        return {};
    // An index out of range gives the first or last frame.
    const int i = juce::jlimit (0, frameCount() - 1, index);
    // The clipped image shares the strip's pixels, while the palette form builds a new image on
    // each call.
    if (picture.isValid())
        return picture.getClippedImage ({ 0, i * width, width, width });

    juce::Image result (juce::Image::ARGB, width, width, false, juce::SoftwareImageType());
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    // Frame 3 of a strip 100 wide starts at index 30000.
    const juce::uint8* from = indices.get() + static_cast<size_t> (i) * static_cast<size_t> (width) * static_cast<size_t> (width);
    for (int y = 0; y < width; ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
        for (int x = 0; x < width; ++x)
            line[x] = palette[*from++];
    }
    return result;
}
