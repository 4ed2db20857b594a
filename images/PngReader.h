#pragma once

#include <png.h>

#include <cstddef>

// A libpng reader of PNG data in memory, with its info, destroyed with it.
// Reading past the data's end is a libpng error; warnings are dropped. Its
// user sets the error jump (png_jmpbuf) before reading.
class PngReader
{
public:
    PngReader (const void* data, size_t size);
    ~PngReader();

    bool isValid() const noexcept { return png != nullptr && info != nullptr; }

    png_structp png = nullptr;
    png_infop info = nullptr;

private:
    static void read (png_structp, png_bytep destination, size_t count);

    const png_byte* data;
    size_t size;
    size_t position = 0;

    PngReader (const PngReader&) = delete;
    PngReader& operator= (const PngReader&) = delete;
};
