#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tells KeyboardFocus how the user moves the focus inside one component (the
// editor) and its children: a Tab that reaches it moves by keyboard, a click
// anywhere in it by mouse.
class FocusOriginWatcher final : private juce::MouseListener,
                                 private juce::KeyListener
{
public:
    explicit FocusOriginWatcher (juce::Component& watched);
    ~FocusOriginWatcher() override;

private:
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;

    juce::Component& root;

    JUCE_DECLARE_NON_COPYABLE (FocusOriginWatcher)
};
