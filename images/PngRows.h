#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <functional>

// Decodes PNG data one row at a time, each row in the pixel layout of the
// picture JUCE's own reader would make of it (RGB when opaque, premultiplied
// ARGB with alpha), so a large picture that is only wanted reduced never has
// to exist whole. `begin` sees the size and format first and may decline;
// `row` then gets rows 0, 1, ... in order and may stop early by returning
// false. False when the data is not a non-interlaced PNG of at most
// 16384 x 131072 and 64 M pixels, is broken, or `begin` declined.
bool readPngRows (const void* data, size_t size,
                  const std::function<bool (int width, int height, juce::Image::PixelFormat)>& begin,
                  const std::function<bool (int y, const juce::uint8* pixels)>& row);
