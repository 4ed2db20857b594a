#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What a window would be asked to paint again: the areas of a top-level
// component (in its own coordinates) that it or its children invalidated since
// the last paint. A headless editor has no window to collect them, so this
// sits where JUCE reports invalidations of a component's cached picture.
class RepaintLog final : public juce::CachedComponentImage
{
public:
    // Makes `component` visible (a hidden one reports nothing) and starts
    // recording; the component owns the log.
    static RepaintLog& attachTo (juce::Component& component);

    const juce::RectangleList<int>& areas() const noexcept { return dirty; }
    void clear() noexcept { dirty.clear(); }

    // Paints what was invalidated into `frame` (the component's size at scale
    // 1), clipped to those areas as a window's paint would be, and forgets them.
    void paintInvalidated (juce::Image& frame);

    // What paintInvalidated has painted since the log was attached or the
    // totals were reset: how many paints had something to paint, and how
    // many of the component's pixels they covered in all.
    struct Totals
    {
        juce::int64 paints = 0;
        juce::int64 pixels = 0;
    };
    const Totals& totals() const noexcept { return painted; }
    void resetTotals() noexcept { painted = {}; }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

private:
    explicit RepaintLog (juce::Component& c) : component (c) {}

    juce::Component& component;
    juce::RectangleList<int> dirty;
    Totals painted;
};
