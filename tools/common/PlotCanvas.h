#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// One axis of a plot: its title (with the unit), its range and where its
// grid lines and labels go.
struct PlotAxis
{
    juce::String title;
    double lo = 0.0, hi = 1.0;
    bool logarithmic = false;
    std::vector<double> ticks;
    std::function<juce::String (double)> tickText;

    // Ticks every `step` from lo to hi, written with `decimals` places.
    static PlotAxis linear (const juce::String& title, double lo, double hi, double step, int decimals);
    // A frequency axis: ticks at 1, 2 and 5 of every decade, written 20, 500, 2k.
    static PlotAxis frequency (const juce::String& title, double lo, double hi);
};

// A "nice" tick spacing (1, 2 or 5 of a power of ten) giving about `count`
// ticks over `span`.
double plotTickStep (double span, int count);

// A plot drawn for reading at 100 %: a dark background, a grid with labelled
// ticks on both axes, the axes' titles, the plot's title; then the curves and
// a legend; then written as a PNG. The tools' pictures all share this look.
class PlotCanvas
{
public:
    enum class Dash
    {
        solid,
        dashed,
        dotted
    };
    enum class Corner
    {
        topLeft,
        topRight,
        bottomLeft,
        bottomRight
    };

    PlotCanvas (const juce::String& title, PlotAxis x, PlotAxis y);

    float toX (double x) const;
    float toY (double y) const;
    const juce::Rectangle<float>& area() const noexcept { return plotArea; }
    juce::Graphics& graphics() noexcept { return g; }

    // Draws a curve point by point; a non-finite point breaks it. Strokes
    // are cut into short runs: the rasteriser's table of edge crossings per
    // row is sized for the most crowded row, and a curve retraced a million
    // times (the B-H loop) would crowd its turning points without end.
    class Pen
    {
    public:
        Pen (PlotCanvas& canvas, juce::Colour colour, float thickness, Dash dash);
        ~Pen();
        void lineTo (double x, double y);
        void lift();

    private:
        friend class PlotCanvas;
        void stroke();
        PlotCanvas& canvas;
        juce::PathStrokeType strokeType;
        Dash dash;
        juce::Path path;
        int pointsInPath = 0;
        juce::Point<float> last;
    };

    struct LegendEntry
    {
        juce::String label;
        juce::Colour colour;
        Dash dash = Dash::solid;
    };
    void drawLegend (const std::vector<LegendEntry>& entries, Corner corner);

    // Writes the picture through a temporary file renamed into place.
    bool writePng (const juce::File& file, juce::String& error) const;

    static constexpr int width = 960, height = 720;

private:
    juce::Image image;
    juce::Graphics g;
    PlotAxis xAxis, yAxis;
    const juce::Rectangle<float> plotArea { 100.0f, 60.0f, 820.0f, 580.0f };
};
