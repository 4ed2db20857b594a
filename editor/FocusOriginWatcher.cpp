#include "editor/FocusOriginWatcher.h"

#include "lookandfeel/KeyboardFocus.h"

FocusOriginWatcher::FocusOriginWatcher (juce::Component& watched) : root (watched)
{
    root.addMouseListener (this, true);
    root.addKeyListener (this);
}

FocusOriginWatcher::~FocusOriginWatcher()
{
    root.removeKeyListener (this);
    root.removeMouseListener (this);
}

void FocusOriginWatcher::mouseDown (const juce::MouseEvent&)
{
    KeyboardFocus::noteMovedByKeyboard (false);
}

bool FocusOriginWatcher::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Only Tab moves the focus; the window moves it after every component
    // passed the key on, this watcher included.
    if (key.isKeyCode (juce::KeyPress::tabKey))
        KeyboardFocus::noteMovedByKeyboard (true);
    return false;
}
