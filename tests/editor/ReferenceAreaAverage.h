#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>

// What art reduced to the screen should look like: `source` laid onto
// `target` (a rectangle of the picture's pixels, fractions allowed) of a
// transparent ARGB picture of `width` x `height`, each pixel the mean of the
// source over the part of the pixel the target covers, weighted by area and
// worked out pixel by pixel in double precision. Parts of a pixel outside
// the target stay transparent.
inline juce::Image referenceAreaAverage (const juce::Image& source, juce::Rectangle<double> target, int width, int height)
{
    juce::Image result (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (result, juce::Image::BitmapData::writeOnly);
    const double rx = source.getWidth() / target.getWidth(), ry = source.getHeight() / target.getHeight();
    const auto overlap = [] (double a0, double a1, double b0, double b1) { return std::max (0.0, std::min (a1, b1) - std::max (a0, b0)); };

    for (int y = std::max (0, static_cast<int> (target.getY())); y < std::min (height, static_cast<int> (std::ceil (target.getBottom()))); ++y)
        for (int x = std::max (0, static_cast<int> (target.getX())); x < std::min (width, static_cast<int> (std::ceil (target.getRight()))); ++x)
        {
            // The pixel's covered part, in source pixels.
            const double sx0 = (std::max (static_cast<double> (x), target.getX()) - target.getX()) * rx;
            const double sx1 = (std::min (x + 1.0, target.getRight()) - target.getX()) * rx;
            const double sy0 = (std::max (static_cast<double> (y), target.getY()) - target.getY()) * ry;
            const double sy1 = (std::min (y + 1.0, target.getBottom()) - target.getY()) * ry;
            double sum[4] = {};
            for (int sy = static_cast<int> (sy0); sy < std::min (source.getHeight(), static_cast<int> (std::ceil (sy1))); ++sy)
                for (int sx = static_cast<int> (sx0); sx < std::min (source.getWidth(), static_cast<int> (std::ceil (sx1))); ++sx)
                {
                    const double w = overlap (sx0, sx1, sx, sx + 1.0) * overlap (sy0, sy1, sy, sy + 1.0) / (rx * ry);
                    // Premultiplied, as pictures with alpha are kept.
                    const auto* p = in.getPixelPointer (sx, sy);
                    juce::PixelARGB c;
                    if (source.getFormat() == juce::Image::ARGB)
                        c = *reinterpret_cast<const juce::PixelARGB*> (p);
                    else
                        c.set (*reinterpret_cast<const juce::PixelRGB*> (p));
                    sum[0] += w * c.getAlpha();
                    sum[1] += w * c.getRed();
                    sum[2] += w * c.getGreen();
                    sum[3] += w * c.getBlue();
                }
            const auto level = [] (double v) { return static_cast<juce::uint8> (std::min (255.0, std::floor (v + 0.5))); };
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (out.getPixelPointer (x, y));
            pixel->setARGB (level (sum[0]), level (sum[1]), level (sum[2]), level (sum[3]));
        }
    return result;
}
