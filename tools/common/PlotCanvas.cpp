/*
 * Draws a plot into an in-memory image and encodes it as a PNG. The constructor paints the
 * background, grid, labels and titles, so curves drawn afterwards lie on top. A `Pen` maps axis
 * values to pixels through `toX` and `toY`, gathers them into a path and strokes it in pieces, the
 * last when the pen is destroyed; a curve is therefore complete only once its pen has gone, which
 * must happen before `writePng`. Pens and legend share one graphics context, whose colour and clip
 * each pen changes and then restores.
 */
#include "PlotCanvas.h"

#include "FileReplacement.h"

#include <cmath>

namespace
{
const auto backgroundColour = juce::Colour (0xff121110);
const auto gridColour = juce::Colour (0xff3b3835);
const auto frameColour = juce::Colour (0xffaba6a0);
const auto textColour = juce::Colour (0xffe6e0da);
constexpr int pointsPerStroke = 256;

// Tick values accumulate rounding; show the one at the origin as a clean 0.
double cleanTick (double value, double step)
{
    return std::abs (value) < step * 1e-6 ? 0.0 : value;
}

juce::String frequencyText (double hz)
{
    return hz >= 1000.0 ? juce::String (hz / 1000.0) + "k" : juce::String (hz);
}
} // namespace

// Rounds the even spacing up to the next nice value: a span of 10 with a count of 8 gives 1.25,
// which becomes 2. Both arguments must be positive for the logarithm to make sense.
double plotTickStep (double span, int count)
{
    const double raw = span / count;
    const double magnitude = std::pow (10.0, std::floor (std::log10 (raw)));
    for (const double m : { 1.0, 2.0, 5.0, 10.0 })
        if (raw <= m * magnitude)
            return m * magnitude;
    return 10.0 * magnitude;
}

PlotAxis PlotAxis::linear (const juce::String& title, double lo, double hi, double step, int decimals)
{
    PlotAxis axis { title, lo, hi, false, {}, [decimals] (double v) { return juce::String (v, decimals); } };
    // The slack keeps a last tick that rounding pushed past `hi`: three steps of 0.1 add up to
    // slightly more than 0.3. `step` must be positive or the loop does not end.
    for (double v = lo; v <= hi + step * 1e-6; v += step)
        axis.ticks.push_back (cleanTick (v, step));
    return axis;
}

PlotAxis PlotAxis::frequency (const juce::String& title, double lo, double hi)
{
    PlotAxis axis { title, lo, hi, true, {}, frequencyText };
    // Starts at the decade at or below `lo`, which must be positive. From 20 to 20000 it starts at
    // 10, drops that tick and keeps 20, 50 and so on up to 20000; the 0.1 % slack saves end ticks
    // from rounding.
    for (double decade = std::pow (10.0, std::floor (std::log10 (lo))); decade <= hi; decade *= 10.0)
        for (const double m : { 1.0, 2.0, 5.0 })
            if (const double v = m * decade; v >= lo * 0.999 && v <= hi * 1.001)
                axis.ticks.push_back (v);
    return axis;
}

// `g` draws into `image`, so `image` must stay declared before it. The axes are moved from the
// parameters, so the body reads only the members.
PlotCanvas::PlotCanvas (const juce::String& title, PlotAxis x, PlotAxis y)
    : image (juce::Image::RGB, width, height, true),
      g (image),
      xAxis (std::move (x)),
      yAxis (std::move (y))
{
    g.fillAll (backgroundColour);
    g.setFont (juce::FontOptions (15.0f));

    for (const double v : xAxis.ticks)
    {
        const float px = toX (v);
        g.setColour (gridColour);
        g.drawVerticalLine ((int) px, plotArea.getY(), plotArea.getBottom());
        g.setColour (textColour);
        g.drawText (xAxis.tickText (v), juce::Rectangle<float> (px - 50, plotArea.getBottom() + 6, 100, 20), juce::Justification::centred);
    }
    for (const double v : yAxis.ticks)
    {
        const float py = toY (v);
        g.setColour (gridColour);
        g.drawHorizontalLine ((int) py, plotArea.getX(), plotArea.getRight());
        g.setColour (textColour);
        g.drawText (yAxis.tickText (v), juce::Rectangle<float> (4, py - 10, 90, 20), juce::Justification::centredRight);
    }
    g.setColour (frameColour);
    g.drawRect (plotArea, 1.5f);

    g.setColour (textColour);
    g.drawText (xAxis.title, juce::Rectangle<float> (plotArea.getX(), (float) height - 44, plotArea.getWidth(), 24), juce::Justification::centred);
    {
        juce::Graphics::ScopedSaveState rotated (g);
        // The text box is centred on the pivot, so the quarter turn leaves it in place with the
        // title reading upwards; the saved state undoes the turn afterwards.
        g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 24.0f, plotArea.getCentreY()));
        g.drawText (yAxis.title, juce::Rectangle<float> (24.0f - 300.0f, plotArea.getCentreY() - 12.0f, 600.0f, 24.0f),
                    juce::Justification::centred);
    }
    g.setFont (juce::FontOptions (19.0f));
    g.drawText (title, juce::Rectangle<float> (0, 14, (float) width, 30), juce::Justification::centred);
    g.setFont (juce::FontOptions (15.0f));
}

// On a logarithmic axis from 20 to 20000, 200 lies a third of the way along, at pixel 373. Nothing
// is clamped: values beyond the range land outside the frame, and a logarithmic axis needs values
// above zero.
float PlotCanvas::toX (double x) const
{
    const double share = xAxis.logarithmic ? std::log (x / xAxis.lo) / std::log (xAxis.hi / xAxis.lo) : (x - xAxis.lo) / (xAxis.hi - xAxis.lo);
    return plotArea.getX() + (float) share * plotArea.getWidth();
}

// Pixel rows count downwards, so the share is taken off the bottom edge: `lo` lands on row 640,
// `hi` on row 60.
float PlotCanvas::toY (double y) const
{
    const double share = yAxis.logarithmic ? std::log (y / yAxis.lo) / std::log (yAxis.hi / yAxis.lo) : (y - yAxis.lo) / (yAxis.hi - yAxis.lo);
    return plotArea.getBottom() - (float) share * plotArea.getHeight();
}

PlotCanvas::Pen::Pen (PlotCanvas& c, juce::Colour colour, float thickness, Dash d)
    : canvas (c),
      strokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
      dash (d)
{
    // Strokes come later and use whatever colour and clip the context has then, so pens must not
    // overlap in time: a second one would recolour the rest of the first. The destructor restores
    // this state, and the canvas must outlive the pen.
    canvas.g.saveState();
    // Values off the scale leave the frame rather than cross the labels.
    canvas.g.reduceClipRegion (canvas.plotArea.expanded (2.0f).toNearestInt());
    canvas.g.setColour (colour);
}

PlotCanvas::Pen::~Pen()
{
    // Draws the points still waiting, and must come before the restore takes away the pen's colour
    // and clip.
    stroke();
    canvas.g.restoreState();
}

void PlotCanvas::Pen::lineTo (double x, double y)
{
    if (! std::isfinite (x) || ! std::isfinite (y))
    {
        lift();
        return;
    }
    // The new run starts again at the last point drawn, so the curve has no gap. With 600 points
    // the runs are 1 to 256, 256 to 511 and 511 to 600. `last` must still hold the old point here,
    // so it is updated afterwards.
    if (pointsInPath == pointsPerStroke)
    {
        stroke();
        path.startNewSubPath (last);
        pointsInPath = 1;
    }
    last = { canvas.toX (x), canvas.toY (y) };
    if (pointsInPath == 0)
        path.startNewSubPath (last);
    else
        path.lineTo (last);
    ++pointsInPath;
}

void PlotCanvas::Pen::lift()
{
    stroke();
    // At zero the next point starts a new subpath instead of being joined to the old one.
    pointsInPath = 0;
}

void PlotCanvas::Pen::stroke()
{
    if (dash == Dash::solid)
        canvas.g.strokePath (path, strokeType);
    else
    {
        // Drawn length, then gap, in pixels: 9 on and 5 off for dashes, 2 on and 5 off for dots.
        const float lengths[] = { dash == Dash::dashed ? 9.0f : 2.0f, 5.0f };
        juce::Path dashed;
        strokeType.createDashedStroke (dashed, path, lengths, 2);
        // createDashedStroke has already given the dashes their thickness as outlines, so they are
        // filled, not stroked.
        canvas.g.fillPath (dashed);
    }
    path.clear();
}

void PlotCanvas::drawLegend (const std::vector<LegendEntry>& entries, Corner corner)
{
    if (entries.empty())
        return;
    const juce::Font font (juce::FontOptions (15.0f));
    float textWidth = 0.0f;
    for (const auto& e : entries)
        textWidth = std::max (textWidth, juce::GlyphArrangement::getStringWidth (font, e.label));
    constexpr float rowHeight = 22.0f, sample = 36.0f, pad = 10.0f;
    // Three pads across: before the line sample, between it and the label, and after the label.
    // Two entries with labels up to 80 wide make a box of 146 by 64.
    const float w = pad * 3 + sample + textWidth, h = pad * 2 + rowHeight * (float) entries.size();
    const bool left = corner == Corner::topLeft || corner == Corner::bottomLeft;
    const bool top = corner == Corner::topLeft || corner == Corner::topRight;
    const juce::Rectangle<float> box (left ? plotArea.getX() + 12 : plotArea.getRight() - 12 - w,
                                      top ? plotArea.getY() + 12 : plotArea.getBottom() - 12 - h, w, h);
    g.setColour (backgroundColour.withAlpha (0.9f));
    g.fillRect (box);
    g.setColour (gridColour);
    g.drawRect (box, 1.0f);
    g.setFont (font);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const float y = box.getY() + pad + rowHeight * ((float) i + 0.5f);
        {
            // The points are already pixels, so they go straight into the path; `lineTo` would map
            // them through the axes. The inner scope ends the pen, which strokes the sample in its
            // own colour before the label's colour is set.
            Pen pen (*this, entries[i].colour, 2.5f, entries[i].dash);
            pen.path.startNewSubPath (box.getX() + pad, y);
            pen.path.lineTo (box.getX() + pad + sample, y);
        }
        g.setColour (textColour);
        g.drawText (entries[i].label, juce::Rectangle<float> (box.getX() + pad * 2 + sample, y - rowHeight / 2, textWidth + pad, rowHeight),
                    juce::Justification::centredLeft);
    }
}

bool PlotCanvas::writePng (const juce::File& file, juce::String& error) const
{
    return replaceFileContents (
        file,
        [this] (juce::OutputStream& out) {
            juce::PNGImageFormat png;
            return png.writeImageToStream (image, out);
        },
        error);
}
