#include "lookandfeel/VintageArt.h"

#include "BinaryData.h"
#include "images/AreaAverage.h"
#include "images/PngRows.h"

#include <optional>

namespace VintageArt
{
namespace
{
juce::Image cached (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// The pictures the editor reduces once per size and then lets go of are
// decoded each time instead of staying in JUCE's image cache (the
// double-resolution faceplate is 19 MB).
juce::Image decoded (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

// A faceplate already in JUCE's image cache under the data's address, as
// getFromMemory keys it, is taken from there.
juce::Image fromCache (const char* data)
{
    return juce::ImageCache::getFromHashCode (static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (data)));
}

struct Resource
{
    const char* data;
    int size;
};

Resource faceplateResource (bool doubleResolution)
{
    return doubleResolution ? Resource { BinaryData::faceplate_vintage_v2_2x_png, BinaryData::faceplate_vintage_v2_2x_pngSize }
                            : Resource { BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize };
}

// The bypass patch is placed in the faceplate's own pixels, so a picture of
// another size would put it in the wrong spot.
bool isFaceplateSize (bool doubleResolution, int width, int height)
{
    const int size = faceplatePixels * (doubleResolution ? 2 : 1);
    return width == size && height == size;
}
} // namespace

bool wantsDoubleResolution (float physicalScale)
{
    return physicalScale > 2.0f;
}

FilmStrip knobStrip (bool doubleResolution)
{
    return doubleResolution ? FilmStrip (BinaryData::knob_strip_vintage_v3_2x_png, BinaryData::knob_strip_vintage_v3_2x_pngSize)
                            : FilmStrip (BinaryData::knob_strip_vintage_v3_png, BinaryData::knob_strip_vintage_v3_pngSize);
}

int knobFrameCount()
{
    return FilmStrip::declaredFrames (BinaryData::knob_strip_vintage_v3_png, BinaryData::knob_strip_vintage_v3_pngSize);
}

juce::Image toggleStrip (bool doubleResolution)
{
    return doubleResolution ? cached (BinaryData::toggle_bronze_strip_2x_png, BinaryData::toggle_bronze_strip_2x_pngSize)
                            : cached (BinaryData::toggle_bronze_strip_png, BinaryData::toggle_bronze_strip_pngSize);
}

juce::Image reducedFaceplate (bool doubleResolution, int pixels)
{
    const auto resource = faceplateResource (doubleResolution);
    if (const auto image = fromCache (resource.data); image.isValid())
        return isFaceplateSize (doubleResolution, image.getWidth(), image.getHeight())
                   ? areaAverage (image, image.getBounds().toFloat(), pixels, pixels)
                   : juce::Image();

    std::optional<AreaAverager> averager;
    const auto begin = [&] (int width, int height, juce::Image::PixelFormat format)
    {
        if (! isFaceplateSize (doubleResolution, width, height))
            return false;
        averager.emplace (format, width, height, juce::Rectangle<float> (static_cast<float> (width), static_cast<float> (height)), pixels, pixels);
        return true;
    };
    const auto row = [&] (int y, const juce::uint8* line)
    {
        averager->addRow (y, line);
        return ! averager->isComplete();
    };
    if (! readPngRows (resource.data, static_cast<size_t> (resource.size), begin, row) || ! averager->isComplete())
        return {};
    return averager->picture();
}

juce::Image bypassPatch (bool bypassed, bool doubleResolution)
{
    if (bypassed)
        return doubleResolution ? decoded (BinaryData::bypass_patch_bypassed_2x_png, BinaryData::bypass_patch_bypassed_2x_pngSize)
                                : decoded (BinaryData::bypass_patch_bypassed_png, BinaryData::bypass_patch_bypassed_pngSize);
    return doubleResolution ? decoded (BinaryData::bypass_patch_active_2x_png, BinaryData::bypass_patch_active_2x_pngSize)
                            : decoded (BinaryData::bypass_patch_active_png, BinaryData::bypass_patch_active_pngSize);
}
} // namespace VintageArt
