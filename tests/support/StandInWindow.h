#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
// A desktop window without a display: a peer that keeps its bounds, says it
// is focused and draws nothing. Keyboard focus, Tab and clicks then run
// through JUCE's own dispatch (ComponentPeer::handleKeyPress and
// handleMouseEvent), as they do in a host's window.
class StandInPeer final : public juce::ComponentPeer
{
public:
    StandInPeer (juce::Component& owner, int windowStyle) : ComponentPeer (owner, windowStyle) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    using ComponentPeer::globalToLocal;
    using ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    bool isShowing() const override { return true; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "none" }; }

private:
    juce::Rectangle<int> bounds;
};

// Puts `content` (an editor) in a stand-in window on the desktop for the
// window's life, and presses keys and clicks the mouse there.
class StandInWindow final : public juce::Component
{
public:
    explicit StandInWindow (juce::Component& contentToShow) : content (contentToShow)
    {
        setBounds (content.getLocalBounds());
        addAndMakeVisible (content);
        addToDesktop (0);
        setVisible (true);
    }

    ~StandInWindow() override
    {
        removeChildComponent (&content);
        removeFromDesktop();
    }

    // Offers the key to the focused component and its parents; an unused Tab
    // moves the focus, as in a real window.
    bool press (const juce::KeyPress& key) { return peer().handleKeyPress (key); }

    // A left click at a point in the window's (the editor's) pixels.
    void click (juce::Point<float> p)
    {
        const auto time = ++clock;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 1);
        clock += 500; // apart enough that no two clicks make a double click
    }

    // The pointer moved, no button held, to a point in the window's pixels;
    // a point outside the window is the pointer leaving it.
    void hover (juce::Point<float> p)
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, juce::ModifierKeys(),
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ++clock);
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new StandInPeer (*this, styleFlags); }

private:
    juce::ComponentPeer& peer() { return *getPeer(); }

    juce::Component& content;
    juce::int64 clock = 1'000'000;
};
} // namespace testsupport
