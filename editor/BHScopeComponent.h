#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/ScopeFifo.h"
#include "editor/GlowingTrace.h"
#include "plugin/SignalActivity.h"

#include <array>
#include <functional>
#include <vector>

// The live B-H loop of the left channel's transformer core: drains the model's
// scope ring on a 33 ms timer, keeps the last 512 points and draws them as a
// glowing trace over fixed axes, scaled to the loop's recent size. Once the
// input has been silent for 150 ms the trace fades out over six ticks and the
// history is cleared.
//
// A scope with nothing to show costs next to nothing: once the trace has
// faded, the timer only watches, ten times a second, for the input to come
// alive, emptying the ring and painting nothing; a hidden scope (the Vintage
// skin) runs no timer at all and, shown again, starts from an empty ring.
//
// A tick repaints only where the trace was and will be, 30 times a second,
// so painting is kept cheap: the scope is opaque and copies a cached picture
// of the panel beneath it with its axes and letters, points closer than a
// physical pixel are drawn as one, and the trace is drawn straight onto a
// copy of that picture's pixels.
class BHScopeComponent : public juce::Component,
                         public juce::Timer
{
public:
    // Milliseconds on the same 32-bit counter as the processor's activity
    // stamps; replaceable so a test can step time without waiting.
    using Clock = std::function<juce::uint32()>;

    static constexpr int historySize = 512;
    static constexpr int maxPairsPerTick = 128;
    static constexpr int tickMs = 33;
    // How often a scope at rest looks for signal.
    static constexpr int restingTickMs = 100;

    // `ring`: the scope pairs of the left channel's model, drained by this
    // component alone; `activity`: when audio was last heard.
    BHScopeComponent (corvane::ScopeFifo& ring, const SignalActivity& activity, Clock clock = juce::Time::getMillisecondCounter);
    ~BHScopeComponent() override;

    // Replaces the clock, for a measurement that steps time itself.
    void setClock (Clock newClock) { clock = std::move (newClock); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void timerCallback() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void renderBackdrop (float scale);
    // The axes, grid and letters, which the backdrop holds.
    void paintAxes (juce::Graphics& g) const;
    // Returns the part of the scope, in its units, that the trace's picture
    // covered.
    juce::Rectangle<int> paintTrace (juce::Graphics& g, float scale);
    bool inputIsLive() const;
    // Ticks at `ms` unless the timer was stopped from outside.
    void keepTicking (int ms);
    // Pairs that arrived while nothing was shown belong to no trace.
    void dropWaitingPairs() noexcept;
    void append (const corvane::ScopePair* pairs, int count) noexcept;
    // What the next paint draws: the smoothed scales it settles on and the
    // trace's points and area with those, read from the history in one pass.
    // A tick plans it to know what to repaint; the paint takes the plan while
    // the history, the scales and the size are still those it was made from.
    void planNextFrame();
    bool planIsCurrent() const noexcept;
    // Asks for a repaint of where the trace was last drawn and where the
    // next paint will draw it.
    void repaintTrace();

    corvane::ScopeFifo& ring;
    const SignalActivity& activity;
    Clock clock;
    std::array<corvane::ScopePair, historySize> history {};
    int historyWrite = 0;
    int historyCount = 0;
    float fade = 0.0f;
    float scaleH = 1.0f;
    float scaleB = 1.0f;

    // Where the latest paint drew the trace (empty: nowhere).
    juce::Rectangle<int> drawnTraceArea;

    // Counts changes of the history, so a plan knows what it was made from.
    juce::uint32 historyVersion = 0;
    struct FramePlan
    {
        juce::uint32 historyVersion = 0;
        float fromH = 0.0f, fromB = 0.0f; // the scales it was made from
        juce::Rectangle<int> bounds;      // the scope's, when it was made
        bool made = false;
        float scaleH = 0.0f, scaleB = 0.0f;
        // The trace's points on the plot, oldest first (empty: no trace),
        // and the area they cover in the scope's units, glow included.
        std::vector<juce::Point<float>> points;
        juce::Rectangle<int> area;
    };
    FramePlan plan;

    // The trace as drawn: its points in physical pixels, thinned to about
    // one per pixel, and a copy of the backdrop it is drawn onto, where each
    // paint puts back only what the last one drew; kept so painting seldom
    // allocates.
    std::vector<juce::Point<float>> points;
    GlowingTrace glowingTrace;
    juce::Image tracePicture;

    // The panel beneath the scope with the axes, grid and letters, in
    // physical pixels with a margin of one around the window pixels the
    // scope touches. Empty until the next paint after a change.
    juce::Image backdrop;
    float backdropScale = 0.0f;
    juce::Point<float> backdropOffset; // where the scope's origin lies in it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BHScopeComponent)
};
