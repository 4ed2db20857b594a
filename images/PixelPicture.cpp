/*
 * Resamples art once onto the window's whole physical pixels, then draws the result without
 * scaling it again. The grid phase is added to find those pixels and taken off the origin
 * afterwards, so the origin stays relative to the component.
 */
#include "images/PixelPicture.h"

#include "images/AreaAverage.h"

float physicalScale (const juce::Graphics& g)
{
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

PixelPicture pixelPicture (const juce::Image& source, juce::Rectangle<float> target, juce::Point<float> gridPhase)
{
    if (! source.isValid() || target.isEmpty())
        return {};
    target += gridPhase; // now on the window's grid
    const auto box = target.getSmallestIntegerContainer();
    const float rx = static_cast<float> (source.getWidth()) / target.getWidth();
    const float ry = static_cast<float> (source.getHeight()) / target.getHeight();
    // The rounded-out box mapped back into source pixels; it may reach past the source. A
    // 100-pixel source on a target from 10.5 to 30.5 has rx 5 and a box from 10 to 31, giving a
    // start of -2.5 and a width of 105.
    const juce::Rectangle<float> sourceArea ((static_cast<float> (box.getX()) - target.getX()) * rx,
                                             (static_cast<float> (box.getY()) - target.getY()) * ry,
                                             static_cast<float> (box.getWidth()) * rx,
                                             static_cast<float> (box.getHeight()) * ry);
    return { areaAverage (source, sourceArea, box.getWidth(), box.getHeight()), box.getPosition().toFloat() - gridPhase };
}

void drawPixelPicture (juce::Graphics& g, const PixelPicture& picture, float scale)
{
    if (! picture.isValid() || scale <= 0.0f)
        return;
    // Scaled back by the context's own scale, the picture's transform is a
    // whole-pixel translation, which JUCE's renderers draw as a copy.
    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImageTransformed (picture.image, juce::AffineTransform::translation (picture.origin).scaled (1.0f / scale));
}
