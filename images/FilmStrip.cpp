#include "images/FilmStrip.h"

#include "images/PngReader.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace
{
// Larger than any strip we ship, small enough that a broken header cannot
// ask for more memory than the editor should ever hold.
constexpr png_uint_32 maxStripWidth = 2048;
constexpr png_uint_32 maxStripPixels = 64u * 1024u * 1024u;

// Whether a picture of this size is a strip of square frames we would hold.
bool isStripOfSquareFrames (png_uint_32 w, png_uint_32 h)
{
    return w != 0 && w <= maxStripWidth && h % w == 0 && h <= maxStripPixels / w;
}
} // namespace

int FilmStrip::declaredFrames (const void* pngData, size_t size)
{
    // The signature, then the header chunk's length and name, its width and
    // its height, each four bytes big-endian.
    static constexpr png_byte headerName[] = { 'I', 'H', 'D', 'R' };
    const auto* bytes = static_cast<const png_byte*> (pngData);
    if (size < 24 || png_sig_cmp (bytes, 0, 8) != 0 || std::memcmp (bytes + 12, headerName, 4) != 0)
        return 0;
    const png_uint_32 w = png_get_uint_32 (bytes + 16), h = png_get_uint_32 (bytes + 20);
    if (! isStripOfSquareFrames (w, h))
        return 0;
    return static_cast<int> (h / w);
}

FilmStrip::FilmStrip() = default;
FilmStrip::~FilmStrip() = default;
FilmStrip::FilmStrip (FilmStrip&&) noexcept = default;
FilmStrip& FilmStrip::operator= (FilmStrip&&) noexcept = default;

FilmStrip::FilmStrip (const void* pngData, size_t size)
{
    if (openPalette (pngData, size))
        return;

    width = height = 0;
    indices.reset();
    reader.reset();
    picture = juce::ImageFileFormat::loadFrom (pngData, size).convertedToFormat (juce::Image::ARGB);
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

bool FilmStrip::openPalette (const void* pngData, size_t size)
{
    reader = std::make_unique<PngReader> (pngData, size);
    if (! reader->isValid())
        return false;

    // libpng reports its errors by a long jump back here; nothing that needs
    // destroying is made between the two.
    const auto png = reader->png;
    const auto info = reader->info;
    if (setjmp (png_jmpbuf (png)))
        return false;

    png_read_info (png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR (png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    png_colorp colours = nullptr;
    int colourCount = 0;
    // An interlaced strip cannot be decoded a frame at a time; JUCE decodes it.
    if (type != PNG_COLOR_TYPE_PALETTE || interlace != PNG_INTERLACE_NONE || ! isStripOfSquareFrames (w, h)
        || png_get_PLTE (png, info, &colours, &colourCount) == 0)
        return false;

    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS (png, info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < std::min (colourCount, 256); ++i)
    {
        const auto alpha = i < alphaCount && alphas != nullptr ? alphas[i] : png_byte { 255 };
        palette[static_cast<size_t> (i)] = juce::PixelARGB (alpha, colours[i].red, colours[i].green, colours[i].blue);
        palette[static_cast<size_t> (i)].premultiply();
    }

    if (depth < 8)
        png_set_packing (png);
    png_read_update_info (png, info);

    // Rows are decoded into it as frames are asked for; the pages past the
    // furthest frame are never touched, so they take no memory.
    indices = std::make_unique_for_overwrite<juce::uint8[]> (static_cast<size_t> (w) * h);
    width = static_cast<int> (w);
    height = static_cast<int> (h);
    return true;
}

bool FilmStrip::decodeRowsBefore (int row) const
{
    if (row <= decodedRows)
        return true;
    if (reader == nullptr)
        return false; // the data broke off earlier

    // libpng reports its errors by a long jump back here; the rows decoded
    // before stay good.
    const auto png = reader->png;
    if (setjmp (png_jmpbuf (png)))
    {
        reader.reset();
        return false;
    }
    for (; decodedRows < row; ++decodedRows)
        png_read_row (png, indices.get() + static_cast<size_t> (decodedRows) * static_cast<size_t> (width), nullptr);
    if (decodedRows == height)
        reader.reset();
    return true;
}

juce::Image FilmStrip::frame (int index) const
{
    if (! isValid())
        return {};
    const int i = juce::jlimit (0, frameCount() - 1, index);
    if (picture.isValid())
        return picture.getClippedImage ({ 0, i * width, width, width });
    if (! decodeRowsBefore ((i + 1) * width))
        return {};

    juce::Image result (juce::Image::ARGB, width, width, false, juce::SoftwareImageType());
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    const juce::uint8* from = indices.get() + static_cast<size_t> (i) * static_cast<size_t> (width) * static_cast<size_t> (width);
    for (int y = 0; y < width; ++y)
    {
        auto* line = reinterpret_cast<juce::PixelARGB*> (out.getLinePointer (y));
        for (int x = 0; x < width; ++x)
            line[x] = palette[*from++];
    }
    return result;
}
