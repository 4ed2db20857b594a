#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "dsp/ScopeFifo.h"

#include <array>
#include <functional>

class PluginProcessor;

// The live B-H loop of the left channel's transformer core: drains the model's
// scope ring on a 33 ms timer, keeps the last 512 points and draws them as a
// glowing trace over fixed axes, scaled to the loop's recent size. Once the
// input has been silent for 150 ms the trace fades out over six ticks and the
// history is cleared.
//
// A tick repaints only the scope, 30 times a second, so painting is kept
// cheap: the scope is opaque and blits a cached picture of the panel beneath
// it, so the panel's gradient is not drawn again under every tick.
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

    explicit BHScopeComponent (PluginProcessor& processor, Clock clock = juce::Time::getMillisecondCounter);
    ~BHScopeComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void moved() override;
    void timerCallback() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void renderBackdrop (float scale);
    void paintTrace (juce::Graphics& g);
    bool inputIsLive() const;
    void append (const corvane::ScopePair* pairs, int count) noexcept;
    void updateScales() noexcept;

    PluginProcessor& processor;
    Clock clock;
    std::array<corvane::ScopePair, historySize> history {};
    int historyWrite = 0;
    int historyCount = 0;
    float fade = 0.0f;
    float scaleH = 1.0f;
    float scaleB = 1.0f;

    // The panel beneath the scope, in physical pixels with a margin of one so
    // a blit at a fractional position still covers every edge pixel. Empty
    // until the next paint after a change.
    juce::Image backdrop;
    float backdropScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BHScopeComponent)
};
