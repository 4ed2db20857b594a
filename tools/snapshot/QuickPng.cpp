/*
 * Writes an image as an 8-bit RGB or RGBA PNG with libpng, favouring speed over file size. Each
 * row is converted from JUCE's pixel format into one reused buffer and handed to libpng, which
 * sends its output to the JUCE stream through a callback. A failed write travels back as a libpng
 * error and makes writeQuickPng return false.
 */
#include "QuickPng.h"

#include <png.h>

#include <vector>
#include <zlib.h>

namespace
{
void writeToStream (png_structp png, png_bytep data, size_t count)
{
    auto* stream = static_cast<juce::OutputStream*> (png_get_io_ptr (png));
    // png_error does not return: it jumps to the setjmp point in writeQuickPng.
    if (! stream->write (data, count))
        png_error (png, "write failed");
}

// Given as a function because libpng would replace a null one by its default, which treats the
// stream pointer as a C FILE.
void flushNothing (png_structp) {}

// Each pixel as Image::BitmapData::getPixelColour gives it (straight alpha).
juce::Colour straight (juce::PixelARGB p) { return juce::Colour (p.getUnpremultiplied()); }
juce::Colour straight (juce::PixelRGB p) { return juce::Colour (p); }
juce::Colour straight (juce::PixelAlpha p) { return juce::Colour (p); }

// One row of `Pixel`s as 8-bit RGB(A), without getPixelColour's call and
// format switch for every pixel.
template <typename Pixel>
void straightRow (const juce::uint8* line, int width, bool alpha, png_byte* out)
{
    // Pixel must match the bitmap's real format, as the row is read as an array of it.
    const auto* pixels = reinterpret_cast<const Pixel*> (line);
    for (int x = 0; x < width; ++x)
    {
        const auto colour = straight (pixels[x]);
        *out++ = colour.getRed();
        *out++ = colour.getGreen();
        *out++ = colour.getBlue();
        // Must agree with the channel count of the row buffer: 4 bytes per pixel with alpha, 3
        // without.
        if (alpha)
            *out++ = colour.getAlpha();
    }
}
} // namespace

bool writeQuickPng (const juce::Image& image, juce::OutputStream& stream)
{
    if (! image.isValid())
        return false;
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct (png);
    if (info == nullptr)
    {
        png_destroy_write_struct (&png, nullptr);
        return false;
    }

    const int width = image.getWidth(), height = image.getHeight();
    const bool alpha = image.hasAlphaChannel();
    const int channels = alpha ? 4 : 3;
    // Made before the jump point, so it is still released normally on the error return. A width of
    // 100 with alpha needs 400 bytes.
    std::vector<png_byte> row (static_cast<size_t> (width * channels));

    // libpng reports its errors by a long jump back here; nothing that needs
    // destroying is made in between.
    if (setjmp (png_jmpbuf (png)))
    {
        // Reached only through a libpng error; the first pass gets 0 from setjmp and goes on
        // below.
        png_destroy_write_struct (&png, &info);
        return false;
    }

    png_set_write_fn (png, &stream, writeToStream, flushNothing);
    // The Sub filter stores each byte as its difference from the pixel to the left, so flat areas
    // become runs of zeros. Run-length matching packs those well at little cost.
    png_set_compression_level (png, Z_BEST_SPEED);
    png_set_compression_strategy (png, Z_RLE);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR (png, info, static_cast<png_uint_32> (width), static_cast<png_uint_32> (height), 8,
                  alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info (png, info);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
    {
        // Asked for anew on each row, since rows in memory may be further apart than their pixels
        // need.
        const auto* line = pixels.getLinePointer (y);
        // The format is settled once per row, leaving no choice of it inside the pixel loop.
        switch (pixels.pixelFormat)
        {
            case juce::Image::RGB: straightRow<juce::PixelRGB> (line, width, alpha, row.data()); break;
            case juce::Image::SingleChannel: straightRow<juce::PixelAlpha> (line, width, alpha, row.data()); break;
            default: straightRow<juce::PixelARGB> (line, width, alpha, row.data()); break;
        }
        png_write_row (png, row.data());
    }
    png_write_end (png, info);
    png_destroy_write_struct (&png, &info);
    return true;
}
