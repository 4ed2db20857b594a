#include "lookandfeel/VintageArt.h"

#include "BinaryData.h"

namespace VintageArt
{
namespace
{
juce::Image cached (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// A picture the editor reduces once per size and then lets go of: decoded
// each time instead of staying in JUCE's image cache (the double-resolution
// faceplate is 19 MB). One already in the cache under the data's address,
// as getFromMemory keys it, is taken from there.
juce::Image decodedOnce (const char* data, int size)
{
    if (auto image = juce::ImageCache::getFromHashCode (static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (data)));
        image.isValid())
        return image;
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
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

juce::Image toggleStrip (bool doubleResolution)
{
    return doubleResolution ? cached (BinaryData::toggle_bronze_strip_2x_png, BinaryData::toggle_bronze_strip_2x_pngSize)
                            : cached (BinaryData::toggle_bronze_strip_png, BinaryData::toggle_bronze_strip_pngSize);
}

juce::Image faceplate (bool doubleResolution)
{
    auto image = doubleResolution ? decodedOnce (BinaryData::faceplate_vintage_v2_2x_png, BinaryData::faceplate_vintage_v2_2x_pngSize)
                                  : decodedOnce (BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize);
    // The bypass patch is placed in the faceplate's own pixels, so a picture
    // of another size would put it in the wrong spot.
    const int size = faceplatePixels * (doubleResolution ? 2 : 1);
    if (image.getWidth() != size || image.getHeight() != size)
        return {};
    return image;
}

juce::Image bypassPatch (bool bypassed, bool doubleResolution)
{
    if (bypassed)
        return doubleResolution ? decodedOnce (BinaryData::bypass_patch_bypassed_2x_png, BinaryData::bypass_patch_bypassed_2x_pngSize)
                                : decodedOnce (BinaryData::bypass_patch_bypassed_png, BinaryData::bypass_patch_bypassed_pngSize);
    return doubleResolution ? decodedOnce (BinaryData::bypass_patch_active_2x_png, BinaryData::bypass_patch_active_2x_pngSize)
                            : decodedOnce (BinaryData::bypass_patch_active_png, BinaryData::bypass_patch_active_pngSize);
}
} // namespace VintageArt
