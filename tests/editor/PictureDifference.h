#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstdlib>
#include <functional>

// Mean absolute difference per channel (0..255) between two pictures of one
// size, over the pixels `counts` accepts (all of them when it is empty).
inline double meanDifference (const juce::Image& a, const juce::Image& b,
                              const std::function<bool (int x, int y)>& counts = {})
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    double total = 0.0;
    long count = 0;
    for (int y = 0; y < std::min (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < std::min (a.getWidth(), b.getWidth()); ++x)
        {
            if (counts && ! counts (x, y))
                continue;
            const auto pa = da.getPixelColour (x, y);
            const auto pb = db.getPixelColour (x, y);
            total += std::abs (pa.getRed() - pb.getRed()) + std::abs (pa.getGreen() - pb.getGreen())
                   + std::abs (pa.getBlue() - pb.getBlue()) + std::abs (pa.getAlpha() - pb.getAlpha());
            count += 4;
        }
    return count > 0 ? total / static_cast<double> (count) : 0.0;
}

// A transparent picture of `width` x `height` units drawn through a context
// whose physical pixel scale is `scale`, as a display of that scale would.
inline juce::Image drawScaled (int width, int height, float scale, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, static_cast<int> (std::ceil (static_cast<float> (width) * scale)),
                       static_cast<int> (std::ceil (static_cast<float> (height) * scale)), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    draw (g);
    return image;
}
