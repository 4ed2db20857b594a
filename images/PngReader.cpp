/*
 * Feeds libpng from a block of memory through a read callback that advances a position kept in the
 * reader.
 */
#include "images/PngReader.h"

#include <cstring>

namespace
{
void ignoreWarning (png_structp, png_const_charp) {}
} // namespace

PngReader::PngReader (const void* pngData, size_t pngSize)
    : data (static_cast<const png_byte*> (pngData)), size (pngSize)
{
    png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignoreWarning);
    if (png == nullptr)
        return;
    info = png_create_info_struct (png);
    // libpng keeps this pointer, so the reader must stay at its address.
    png_set_read_fn (png, this, read);
}

PngReader::~PngReader()
{
    if (png != nullptr)
        png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
}

void PngReader::read (png_structp png, png_bytep destination, size_t count)
{
    auto* reader = static_cast<PngReader*> (png_get_io_ptr (png));
    // Compared by subtraction, which cannot wrap because position never passes size. png_error
    // does not return, so the copy is not reached.
    if (count > reader->size - reader->position)
        png_error (png, "truncated");
    std::memcpy (destination, reader->data + reader->position, count);
    reader->position += count;
}
