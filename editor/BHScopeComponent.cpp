#include "editor/BHScopeComponent.h"

#include "editor/UiColours.h"
#include "lookandfeel/LegibleText.h"
#include "lookandfeel/VintageFont.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace
{
// Space around the plot for the axis letters.
constexpr int plotLeft = 36;
constexpr int plotTop = 34;

// How long a pause in the input may last before the trace starts to fade.
constexpr juce::uint32 liveWindowMs = 149;
constexpr int fadeTicks = 6;
// Below this half-range the plot stops zooming in, so near-silence stays small.
constexpr float scaleFloor = 0.1f;

constexpr juce::uint32 axisColour = 0xff403d3b;
constexpr juce::uint32 gridColour = 0xa624221f;
constexpr juce::uint32 coreColour = 0x00e0a176;

juce::Colour withAlphaByte (juce::uint32 rgb, float opacity)
{
    const auto alpha = static_cast<juce::uint32> (std::min (255, juce::roundToInt (opacity * 255.0f)));
    return juce::Colour ((alpha << 24) | (rgb & 0x00ffffffu));
}
} // namespace

BHScopeComponent::BHScopeComponent (PluginProcessor& p, Clock c)
    : processor (p), clock (std::move (c))
{
    setOpaque (true);
    startTimer (tickMs);
}

BHScopeComponent::~BHScopeComponent()
{
    stopTimer();
}

// The backdrop shows the panel around the scope's bounds, so it is made
// again after a move, a resize or a skin change (which shows or hides the
// scope); a new display scale is caught in paint.
void BHScopeComponent::resized() { backdrop = {}; }
void BHScopeComponent::moved() { backdrop = {}; }
void BHScopeComponent::visibilityChanged() { backdrop = {}; }
void BHScopeComponent::parentHierarchyChanged() { backdrop = {}; }

bool BHScopeComponent::inputIsLive() const
{
    const juce::uint32 lastSignal = processor.getLastSignalMs();
    return lastSignal != 0 && clock() - lastSignal <= liveWindowMs;
}

void BHScopeComponent::timerCallback()
{
    std::array<corvane::ScopePair, maxPairsPerTick> taken;
    const int count = processor.getScopeModel().scopeFifo.pop (taken.data(), maxPairsPerTick);

    if (inputIsLive())
    {
        fade = 1.0f;
        if (count == 0)
            return;
        append (taken.data(), count);
        repaint();
        return;
    }

    // Silence: whatever arrives now is dropped, and a shown trace fades away.
    if (fade > 0.0f)
    {
        fade = std::max (0.0f, fade - 1.0f / fadeTicks);
        if (fade == 0.0f)
            historyCount = 0;
        repaint();
    }
}

void BHScopeComponent::append (const corvane::ScopePair* pairs, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // A model that blew up may have published a non-finite point before it
        // reset; one such point would spoil the scale for the whole history.
        if (! std::isfinite (pairs[i].h) || ! std::isfinite (pairs[i].b))
            continue;
        history[static_cast<size_t> (historyWrite)] = pairs[i];
        historyWrite = (historyWrite + 1) % historySize;
        historyCount = std::min (historyCount + 1, historySize);
    }
}

void BHScopeComponent::updateScales() noexcept
{
    float peakH = scaleFloor, peakB = scaleFloor;
    for (int i = 0; i < historyCount; ++i)
    {
        const auto& point = history[static_cast<size_t> ((historyWrite - historyCount + i + historySize) % historySize)];
        peakH = std::max (peakH, std::abs (point.h));
        peakB = std::max (peakB, std::abs (point.b));
    }
    scaleH = 0.9f * scaleH + 0.1f * peakH;
    scaleB = 0.9f * scaleB + 0.1f * peakB;
}

void BHScopeComponent::renderBackdrop (float scale)
{
    backdropScale = scale;
    backdrop = juce::Image (juce::Image::ARGB,
                            juce::roundToInt (std::ceil (static_cast<float> (getWidth()) * scale)) + 2,
                            juce::roundToInt (std::ceil (static_cast<float> (getHeight()) * scale)) + 2,
                            true, juce::SoftwareImageType());
    juce::Graphics g (backdrop);
    g.addTransform (juce::AffineTransform::scale (scale).translated (1.0f, 1.0f));

    // The panel's own drawing shows through where the scope draws nothing.
    if (auto* panel = getParentComponent())
    {
        g.addTransform (juce::AffineTransform::translation (static_cast<float> (-getX()), static_cast<float> (-getY())));
        panel->paint (g);
    }
}

void BHScopeComponent::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! backdrop.isValid() || scale != backdropScale)
        renderBackdrop (scale);

    // Images drawn in physical pixels land on whole pixels: a plain blit.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (backdrop, juce::AffineTransform::translation (-1.0f, -1.0f).scaled (1.0f / scale));

    const int w = std::max (0, getWidth() - 2 * plotLeft);
    const int h = std::max (0, getHeight() - 2 * plotTop);
    const int cx = plotLeft + w / 2;
    const int cy = plotTop + h / 2;

    g.setColour (juce::Colour (axisColour));
    if (h > 0)
        g.fillRect (cx, plotTop, 1, h);
    if (w > 0)
        g.fillRect (plotLeft, cy, w, 1);

    g.setColour (juce::Colour (gridColour));
    for (const float k : { 0.25f, 0.5f, 0.75f })
    {
        if (h > 0)
            for (const int x : { cx - static_cast<int> (k * w * 0.5f), cx + static_cast<int> (k * w * 0.5f) })
                g.fillRect (x, plotTop, 1, h);
        if (w > 0)
            for (const int y : { cy - static_cast<int> (k * h * 0.5f), cy + static_cast<int> (k * h * 0.5f) })
                g.fillRect (plotLeft, y, w, 1);
    }

    g.setColour (UiColours::brass);
    const auto axisFont = vintageFont (11.0f, false);
    g.setFont (legibleFont (g, axisFont, "H", 12.0f));
    g.drawText ("H", w + 42, h / 2 + 27, 12, 14, juce::Justification::centred, false);
    g.setFont (legibleFont (g, axisFont, "B", 12.0f));
    g.drawText ("B", w / 2 + 30, 14, 12, 14, juce::Justification::centred, false);

    if (historyCount <= 1 || fade <= 0.0f)
        return;

    updateScales();
    paintTrace (g);
}

void BHScopeComponent::paintTrace (juce::Graphics& g)
{
    const int w = std::max (0, getWidth() - 2 * plotLeft);
    const int h = std::max (0, getHeight() - 2 * plotTop);
    const float left = static_cast<float> (plotLeft), right = static_cast<float> (plotLeft + w);
    const float top = static_cast<float> (plotTop), bottom = static_cast<float> (plotTop + h);
    const auto map = [&] (const corvane::ScopePair& point)
    {
        const float x = left + (point.h + scaleH) * (right - left) / (2.0f * scaleH);
        const float y = bottom + (point.b + scaleB) * (top - bottom) / (2.0f * scaleB);
        return juce::Point<float> (juce::jlimit (left, right, x), juce::jlimit (top, bottom, y));
    };

    juce::Path trace;
    trace.preallocateSpace (3 * historyCount + 3);
    const int oldest = (historyWrite - historyCount + historySize) % historySize;
    trace.startNewSubPath (map (history[static_cast<size_t> (oldest)]));
    for (int i = 1; i < historyCount; ++i)
        trace.lineTo (map (history[static_cast<size_t> ((oldest + i) % historySize)]));

    g.setColour (withAlphaByte (UiColours::accent.getARGB(), fade * 0.3f));
    g.strokePath (trace, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (withAlphaByte (coreColour, fade));
    g.strokePath (trace, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}
