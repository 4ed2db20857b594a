#include "images/PngRows.h"

#include "images/PngReader.h"

#include <csetjmp>
#include <vector>

namespace
{
// Film strips are tall and narrow.
constexpr png_uint_32 maxPngWidth = 16384;
constexpr png_uint_32 maxPngHeight = 131072;
constexpr png_uint_32 maxPngPixels = 64u * 1024u * 1024u;

// One row of libpng's RGBA converted into `line` as JUCE's reader converts
// it, and handed on.
bool deliverRow (const png_byte* from, const juce::Image& line, bool alpha, int y,
                 const std::function<bool (int, const juce::uint8*)>& row)
{
    const juce::Image::BitmapData pixels (line, juce::Image::BitmapData::readWrite);
    for (int x = 0; x < pixels.width; ++x, from += 4)
    {
        auto* pixel = pixels.getPixelPointer (x, 0);
        if (alpha)
        {
            auto* p = reinterpret_cast<juce::PixelARGB*> (pixel);
            p->setARGB (from[3], from[0], from[1], from[2]);
            p->premultiply();
        }
        else
        {
            reinterpret_cast<juce::PixelRGB*> (pixel)->setARGB (0, from[0], from[1], from[2]);
        }
    }
    return row (y, pixels.getLinePointer (0));
}
} // namespace

bool readPngRows (const void* data, size_t size,
                  const std::function<bool (int width, int height, juce::Image::PixelFormat)>& begin,
                  const std::function<bool (int y, const juce::uint8* pixels)>& row)
{
    PngReader reader (data, size);
    if (! reader.isValid())
        return false;
    std::vector<png_byte> decoded;
    juce::Image line;

    // libpng reports its errors by a long jump back here; nothing that needs
    // destroying is made between the two (the row buffers are made before,
    // each row's view of its line inside deliverRow).
    const auto png = reader.png;
    const auto info = reader.info;
    if (setjmp (png_jmpbuf (png)))
        return false;

    png_set_user_limits (png, maxPngWidth, maxPngHeight);
    png_read_info (png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR (png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid (png, info, PNG_INFO_tRNS) != 0;
    const auto format = alpha ? juce::Image::ARGB : juce::Image::RGB;
    if (interlace != PNG_INTERLACE_NONE || w == 0 || h == 0 || h > maxPngPixels / w
        || ! begin (static_cast<int> (w), static_cast<int> (h), format))
        return false;

    // Eight-bit RGBA whatever the file holds, as JUCE's reader asks for it.
    if (depth == 16)
        png_set_strip_16 (png);
    if (type == PNG_COLOR_TYPE_PALETTE || depth < 8 || png_get_valid (png, info, PNG_INFO_tRNS) != 0)
        png_set_expand (png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb (png);
    png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info (png, info);

    decoded.resize (png_get_rowbytes (png, info));
    line = juce::Image (format, static_cast<int> (w), 1, false, juce::SoftwareImageType());
    for (png_uint_32 y = 0; y < h; ++y)
    {
        png_read_row (png, decoded.data(), nullptr);
        if (! deliverRow (decoded.data(), line, alpha, static_cast<int> (y), row))
            break;
    }
    return true;
}
