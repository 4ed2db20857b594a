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
    auto image = doubleResolution ? cached (BinaryData::faceplate_vintage_v2_2x_png, BinaryData::faceplate_vintage_v2_2x_pngSize)
                                  : cached (BinaryData::faceplate_vintage_v2_png, BinaryData::faceplate_vintage_v2_pngSize);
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
        return doubleResolution ? cached (BinaryData::bypass_patch_bypassed_2x_png, BinaryData::bypass_patch_bypassed_2x_pngSize)
                                : cached (BinaryData::bypass_patch_bypassed_png, BinaryData::bypass_patch_bypassed_pngSize);
    return doubleResolution ? cached (BinaryData::bypass_patch_active_2x_png, BinaryData::bypass_patch_active_2x_pngSize)
                            : cached (BinaryData::bypass_patch_active_png, BinaryData::bypass_patch_active_pngSize);
}
} // namespace VintageArt
