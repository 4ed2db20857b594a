#include "editor/BHScopeComponent.h"

#include "lookandfeel/GridPhase.h"
#include "lookandfeel/LegibleText.h"
#include "images/PixelPicture.h"
#include "lookandfeel/UiColours.h"
#include "lookandfeel/VintageFont.h"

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

// The glow's half width, and what antialiasing and rounding add around it.
constexpr float glowReach = 3.0f + 2.0f;

// The colour `rgb` at `opacity`, rounded to a whole alpha byte.
juce::Colour rgbAtOpacity (juce::uint32 rgb, float opacity)
{
    const auto alpha = static_cast<juce::uint32> (std::min (255, juce::roundToInt (opacity * 255.0f)));
    return juce::Colour ((alpha << 24) | (rgb & 0x00ffffffu));
}

// The plot of a scope of the given size: left, top, right, bottom.
juce::Rectangle<float> plotArea (int width, int height)
{
    const int w = std::max (0, width - 2 * plotLeft);
    const int h = std::max (0, height - 2 * plotTop);
    return { static_cast<float> (plotLeft), static_cast<float> (plotTop), static_cast<float> (w), static_cast<float> (h) };
}

// Where a point (H, B) lies on the plot with the given half-ranges; beyond
// them it stays on the plot's edge.
juce::Point<float> onPlot (juce::Point<float> point, juce::Rectangle<float> plot, float scaleH, float scaleB)
{
    const float left = plot.getX(), right = plot.getRight(), top = plot.getY(), bottom = plot.getBottom();
    const float x = left + (point.x + scaleH) * (right - left) / (2.0f * scaleH);
    const float y = bottom + (point.y + scaleB) * (top - bottom) / (2.0f * scaleB);
    return { juce::jlimit (left, right, x), juce::jlimit (top, bottom, y) };
}
} // namespace

BHScopeComponent::BHScopeComponent (corvane::ScopeFifo& scopeRing, const SignalActivity& signalActivity, Clock c)
    : ring (scopeRing), activity (signalActivity), clock (std::move (c))
{
    setOpaque (true);
    points.reserve (historySize);
    plan.points.reserve (historySize);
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

void BHScopeComponent::visibilityChanged()
{
    backdrop = {};
    if (! isVisible())
    {
        // Nothing of a hidden scope runs; what it showed is stale by the time
        // it shows again.
        stopTimer();
        fade = 0.0f;
        historyCount = 0;
        ++historyVersion;
        drawnTraceArea = {};
        return;
    }
    dropWaitingPairs();
    startTimer (restingTickMs);
}

void BHScopeComponent::parentHierarchyChanged() { backdrop = {}; }

bool BHScopeComponent::inputIsLive() const
{
    const juce::uint32 lastSignal = activity.getLastSignalMs();
    return lastSignal != 0 && clock() - lastSignal <= liveWindowMs;
}

void BHScopeComponent::keepTicking (int ms)
{
    if (isTimerRunning() && getTimerInterval() != ms)
        startTimer (ms);
}

void BHScopeComponent::dropWaitingPairs() noexcept
{
    std::array<corvane::ScopePair, corvane::ScopeFifo::capacity> stale;
    ring.pop (stale.data(), corvane::ScopeFifo::capacity);
}

void BHScopeComponent::timerCallback()
{
    const bool live = inputIsLive();
    if (! live && fade <= 0.0f)
    {
        // At rest: whatever arrives is dropped so the ring never runs full.
        dropWaitingPairs();
        keepTicking (restingTickMs);
        return;
    }
    keepTicking (tickMs);

    std::array<corvane::ScopePair, maxPairsPerTick> taken;
    const int count = ring.pop (taken.data(), maxPairsPerTick);

    if (live)
    {
        fade = 1.0f;
        if (count == 0)
            return;
        append (taken.data(), count);
        repaintTrace();
        return;
    }

    // Silence: whatever arrives now is dropped, and a shown trace fades away.
    fade = std::max (0.0f, fade - 1.0f / fadeTicks);
    if (fade == 0.0f)
        historyCount = 0;
    ++historyVersion;
    repaintTrace();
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
    ++historyVersion;
}

void BHScopeComponent::planNextFrame()
{
    plan.made = true;
    plan.historyVersion = historyVersion;
    plan.fromH = scaleH;
    plan.fromB = scaleB;
    plan.bounds = getBounds();
    plan.points.clear();
    plan.area = {};

    // One pass over the history: its points are taken as they are while the
    // peaks that set the scales are found, and placed on the plot after.
    const int oldest = (historyWrite - historyCount + historySize) % historySize;
    const bool drawn = historyCount > 1 && fade > 0.0f;
    float peakH = scaleFloor, peakB = scaleFloor;
    for (int i = 0; i < historyCount; ++i)
    {
        const auto& point = history[static_cast<size_t> ((oldest + i) % historySize)];
        peakH = std::max (peakH, std::abs (point.h));
        peakB = std::max (peakB, std::abs (point.b));
        if (drawn)
            plan.points.emplace_back (point.h, point.b);
    }
    plan.scaleH = 0.9f * scaleH + 0.1f * peakH;
    plan.scaleB = 0.9f * scaleB + 0.1f * peakB;

    if (! drawn)
        return;
    const auto plot = plotArea (getWidth(), getHeight());
    auto low = onPlot (plan.points.front(), plot, plan.scaleH, plan.scaleB);
    auto high = low;
    for (auto& p : plan.points)
    {
        p = onPlot (p, plot, plan.scaleH, plan.scaleB);
        low = { std::min (low.x, p.x), std::min (low.y, p.y) };
        high = { std::max (high.x, p.x), std::max (high.y, p.y) };
    }
    plan.area = juce::Rectangle<float> (low, high).expanded (glowReach).getSmallestIntegerContainer();
}

bool BHScopeComponent::planIsCurrent() const noexcept
{
    return plan.made && plan.historyVersion == historyVersion && plan.fromH == scaleH && plan.fromB == scaleB
        && plan.bounds == getBounds();
}

void BHScopeComponent::repaintTrace()
{
    // Only where the trace was and where it goes: the letters, axes and grid
    // elsewhere stay as they are.
    planNextFrame();
    const auto area = drawnTraceArea.getUnion (plan.area);
    if (! area.isEmpty())
        repaint (area);
}

void BHScopeComponent::renderBackdrop (float scale)
{
    backdropScale = scale;
    tracePicture = {};
    // One pixel of margin before the window's pixel where the scope begins,
    // so the picture lines up with the panel's own pixels at any size.
    backdropOffset = gridPhase (*this, scale) + juce::Point<float> (1.0f, 1.0f);
    backdrop = juce::Image (juce::Image::RGB,
                            juce::roundToInt (std::ceil (static_cast<float> (getWidth()) * scale)) + 3,
                            juce::roundToInt (std::ceil (static_cast<float> (getHeight()) * scale)) + 3,
                            true, juce::SoftwareImageType());
    juce::Graphics g (backdrop);
    g.addTransform (juce::AffineTransform::scale (scale).translated (backdropOffset));

    // The panel's own drawing shows through where the scope draws nothing.
    if (auto* panel = getParentComponent())
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.addTransform (juce::AffineTransform::translation (static_cast<float> (-getX()), static_cast<float> (-getY())));
        panel->paint (g);
    }
    paintAxes (g);
}

void BHScopeComponent::paintAxes (juce::Graphics& g) const
{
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
}

void BHScopeComponent::paint (juce::Graphics& g)
{
    const float scale = physicalScale (g);
    if (! backdrop.isValid() || scale != backdropScale)
        renderBackdrop (scale);

    const juce::Graphics::ScopedSaveState saved (g);
    drawnTraceArea = {};
    if (historyCount > 1 && fade > 0.0f)
    {
        if (! planIsCurrent())
            planNextFrame();
        scaleH = plan.scaleH;
        scaleB = plan.scaleB;
        drawnTraceArea = plan.area;
        // The trace's picture holds the backdrop too, so that is not copied
        // twice there.
        g.excludeClipRegion (paintTrace (g, scale));
    }
    drawPixelPicture (g, { backdrop, -backdropOffset }, scale);
}

juce::Rectangle<int> BHScopeComponent::paintTrace (juce::Graphics& g, float scale)
{
    // The trace's area in the backdrop's pixels, which lie on the window's.
    const auto area = (drawnTraceArea.toFloat() * scale + backdropOffset).getSmallestIntegerContainer().getIntersection (backdrop.getBounds());
    if (area.isEmpty() || scale <= 0.0f)
        return {};

    // Points closer than half a physical pixel to the last one kept add
    // nothing to the picture, only work.
    const auto toPicture = [&] (juce::Point<float> p) { return p * scale + backdropOffset; };
    const auto& planned = plan.points;
    points.clear();
    if (planned.empty())
        return {};
    points.push_back (toPicture (planned.front()));
    for (size_t i = 1; i < planned.size(); ++i)
    {
        const auto p = toPicture (planned[i]);
        if (p.getDistanceSquaredFrom (points.back()) >= 0.25f || i + 1 == planned.size())
            points.push_back (p);
    }

    // The trace drawn onto the backdrop's copy and copied out as a whole: no
    // colour goes through a clip mask.
    if (tracePicture.getBounds() != backdrop.getBounds())
        tracePicture = backdrop.createCopy();
    else
        glowingTrace.erase (tracePicture, backdrop);
    glowingTrace.draw (tracePicture, points,
                       { 6.0f * scale, rgbAtOpacity (UiColours::accent.getARGB(), fade * 0.3f) },
                       { 1.8f * scale, rgbAtOpacity (coreColour, fade) });
    const auto onScope = area.toFloat() - backdropOffset;
    drawPixelPicture (g, { tracePicture.getClippedImage (area), onScope.getPosition() }, scale);

    // The whole units the picture covers.
    const auto units = onScope / scale;
    const int left = static_cast<int> (std::ceil (units.getX())), top = static_cast<int> (std::ceil (units.getY()));
    const int right = static_cast<int> (std::floor (units.getRight())), bottom = static_cast<int> (std::floor (units.getBottom()));
    return right > left && bottom > top ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
}
