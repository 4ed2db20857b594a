#include "LoopPlot.h"

#include "FileReplacement.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace
{
constexpr int width = 960, height = 720;
// A stroked path is rasterised through a table of every edge crossing each
// pixel row, sized for the most crowded row. A loop retraced a million times
// crowds its turning points without end, so it is stroked this many points at
// a time.
constexpr int pointsPerStroke = 256;
const juce::Rectangle<float> plotArea { 100.0f, 60.0f, 820.0f, 580.0f };

// A "nice" tick spacing giving about `count` ticks over `span`.
double tickStep (double span, int count)
{
    const double raw = span / count;
    const double magnitude = std::pow (10.0, std::floor (std::log10 (raw)));
    for (const double m : { 1.0, 2.0, 5.0, 10.0 })
        if (raw <= m * magnitude)
            return m * magnitude;
    return 10.0 * magnitude;
}

// Tick values accumulate rounding; show the one at the origin as a clean 0.
double cleanTick (double value, double step)
{
    return std::abs (value) < step * 1e-6 ? 0.0 : value;
}

double symmetricLimit (double largest)
{
    if (! (largest > 0.0))
        return 1.0;
    const double step = tickStep (largest, 4);
    return std::ceil (largest / step) * step;
}
} // namespace

bool writeLoopPng (const LoopTrace& loop, const juce::String& title, const juce::File& file, juce::String& error)
{
    const double limitH = symmetricLimit (loop.largestH()), limitB = symmetricLimit (loop.largestB());
    auto toX = [&] (double h) { return plotArea.getX() + (float) ((h / limitH + 1.0) * 0.5) * plotArea.getWidth(); };
    auto toY = [&] (double b) { return plotArea.getBottom() - (float) ((b / limitB + 1.0) * 0.5) * plotArea.getHeight(); };

    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff121110));

    const auto gridColour = juce::Colour (0xff3b3835);
    const auto textColour = juce::Colour (0xffe6e0da);
    g.setFont (juce::FontOptions (15.0f));

    // Grid and tick labels on both axes.
    const double stepH = tickStep (limitH, 4), stepB = tickStep (limitB, 4);
    for (double h = -limitH; h <= limitH + stepH * 0.5; h += stepH)
    {
        const float x = toX (h);
        g.setColour (gridColour);
        g.drawVerticalLine ((int) x, plotArea.getY(), plotArea.getBottom());
        g.setColour (textColour);
        g.drawText (juce::String (cleanTick (h, stepH), stepH < 1.0 ? 2 : 0), juce::Rectangle<float> (x - 50, plotArea.getBottom() + 6, 100, 20),
                    juce::Justification::centred);
    }
    for (double b = -limitB; b <= limitB + stepB * 0.5; b += stepB)
    {
        const float y = toY (b);
        g.setColour (gridColour);
        g.drawHorizontalLine ((int) y, plotArea.getX(), plotArea.getRight());
        g.setColour (textColour);
        g.drawText (juce::String (cleanTick (b, stepB), stepB < 0.01 ? 4 : (stepB < 0.1 ? 3 : 2)), juce::Rectangle<float> (4, y - 10, 90, 20),
                    juce::Justification::centredRight);
    }
    g.setColour (juce::Colour (0xffaba6a0));
    g.drawRect (plotArea, 1.5f);
    g.drawLine (toX (0), plotArea.getY(), toX (0), plotArea.getBottom(), 1.0f);
    g.drawLine (plotArea.getX(), toY (0), plotArea.getRight(), toY (0), 1.0f);

    g.setColour (textColour);
    g.drawText ("H (A/m)", juce::Rectangle<float> (plotArea.getX(), (float) height - 44, plotArea.getWidth(), 24),
                juce::Justification::centred);
    {
        juce::Graphics::ScopedSaveState rotated (g);
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 24.0f, plotArea.getCentreY()));
        g.drawText ("B (T)", juce::Rectangle<float> (24.0f - 60.0f, plotArea.getCentreY() - 12.0f, 120.0f, 24.0f),
                    juce::Justification::centred);
    }
    g.setFont (juce::FontOptions (19.0f));
    g.drawText (title, juce::Rectangle<float> (0, 14, (float) width, 30), juce::Justification::centred);

    // The loop itself, point to point in time order.
    g.setColour (juce::Colour (0xffc7734b));
    juce::Path path;
    int pointsInPath = 0;
    juce::Point<float> last;
    const bool readBack = loop.forEachRun ([&] (const corvane::ScopePair* pairs, int count) {
        for (int i = 0; i < count; ++i)
        {
            const auto& p = pairs[i];
            if (! std::isfinite (p.h) || ! std::isfinite (p.b))
                continue;
            if (pointsInPath == pointsPerStroke)
            {
                g.strokePath (path, juce::PathStrokeType (1.4f));
                path.clear();
                path.startNewSubPath (last);
                pointsInPath = 1;
            }
            last = { toX (p.h), toY (p.b) };
            if (pointsInPath == 0)
                path.startNewSubPath (last);
            else
                path.lineTo (last);
            ++pointsInPath;
        }
    });
    g.strokePath (path, juce::PathStrokeType (1.4f));
    if (loop.isEmpty())
        g.drawText ("no B-H points were recorded", plotArea, juce::Justification::centred);
    if (! readBack || ! loop.isComplete())
    {
        error = "the B-H loop could not be kept for " + file.getFullPathName() + ": no room for a temporary file";
        return false;
    }

    return replaceFileContents (
        file,
        [&] (juce::OutputStream& out) {
            juce::PNGImageFormat png;
            return png.writeImageToStream (image, out);
        },
        error);
}
