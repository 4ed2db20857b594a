/*
 * Draws a recorded B-H loop on axes centred on zero and saves it as a PNG. The loop's largest
 * values set the axis limits, the recorded pairs are then replayed run by run through a pen, and
 * the image is written only if the whole loop could be read back.
 */
#include "LoopPlot.h"

#include "PlotCanvas.h"

#include <cmath>

namespace
{
// Rounds up to a whole number of tick steps: with a step of 50, a largest value of 120 gives 150.
double symmetricLimit (double largest)
{
    // Written as a negation so that NaN also falls back to 1, as does an all-zero loop, which
    // would otherwise give an axis of no width.
    if (! (largest > 0.0))
        return 1.0;
    const double step = plotTickStep (largest, 4);
    return std::ceil (largest / step) * step;
}
} // namespace

bool writeLoopPng (const LoopTrace& loop, const juce::String& title, const juce::File& file, juce::String& error)
{
    const double limitH = symmetricLimit (loop.largestH()), limitB = symmetricLimit (loop.largestB());
    const double stepH = plotTickStep (limitH, 4), stepB = plotTickStep (limitB, 4);
    // Smaller steps get more decimals so that neighbouring labels differ: a B step of 0.2 gets 2,
    // 0.05 gets 3 and 0.005 gets 4.
    PlotCanvas canvas (title, PlotAxis::linear ("H (A/m)", -limitH, limitH, stepH, stepH < 1.0 ? 2 : 0),
                       PlotAxis::linear ("B (T)", -limitB, limitB, stepB, stepB < 0.01 ? 4 : (stepB < 0.1 ? 3 : 2)));
    auto& g = canvas.graphics();
    const auto& area = canvas.area();
    g.setColour (juce::Colour (0xffaba6a0));
    g.drawLine (canvas.toX (0), area.getY(), canvas.toX (0), area.getBottom(), 1.0f);
    g.drawLine (area.getX(), canvas.toY (0), area.getRight(), canvas.toY (0), 1.0f);

    // The loop itself, point to point in time order.
    bool readBack = true;
    {
        PlotCanvas::Pen pen (canvas, juce::Colour (0xffc7734b), 1.4f, PlotCanvas::Dash::solid);
        readBack = loop.forEachRun ([&] (const corvane::ScopePair* pairs, int count) {
            for (int i = 0; i < count; ++i)
                if (std::isfinite (pairs[i].h) && std::isfinite (pairs[i].b))
                    pen.lineTo (pairs[i].h, pairs[i].b);
        });
    }
    if (loop.isEmpty())
    {
        g.setColour (juce::Colour (0xffe6e0da));
        g.drawText ("no B-H points were recorded", area, juce::Justification::centred);
    }
    // Tested before writing, so a partial loop is never saved as if it were whole.
    if (! readBack || ! loop.isComplete())
    {
        error = "the B-H loop could not be kept for " + file.getFullPathName() + ": no room for a temporary file";
        return false;
    }
    return canvas.writePng (file, error);
}
