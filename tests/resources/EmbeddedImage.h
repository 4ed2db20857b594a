#pragma once

#include <juce_graphics/juce_graphics.h>

// Decodes an embedded picture without putting it in JUCE's image cache, so the
// big film strips are freed after each test.
inline juce::Image decodeEmbedded (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}
