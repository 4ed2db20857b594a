/*
 * A single stateless key listener is attached to buttons and sliders alike and tells them apart by
 * their type when a key arrives.
 */
#include "editor/KeyboardControl.h"

namespace
{
// One listener serves every control; it keeps no state.
struct ControlKeys final : juce::KeyListener
{
    bool keyPressed (const juce::KeyPress& key, juce::Component* control) override
    {
        // With a modifier held the key is left alone, so combinations such as Ctrl+Space stay free
        // for others.
        if (control == nullptr || ! control->isEnabled() || key.getModifiers().isAnyModifierKeyDown())
            return false;
        if (auto* button = dynamic_cast<juce::Button*> (control); button != nullptr && key.isKeyCode (juce::KeyPress::spaceKey))
        {
            button->triggerClick();
            return true;
        }
        if (auto* slider = dynamic_cast<juce::Slider*> (control); slider != nullptr && key.isKeyCode (juce::KeyPress::returnKey))
        {
            slider->showTextBox();
            return true;
        }
        // An unused key is passed on.
        return false;
    }
};

ControlKeys& controlKeys()
{
    static ControlKeys keys;
    return keys;
}

void listenOnce (juce::Component& control)
{
    // Removing first leaves one registration however often a control is set up; typeValueOnReturn
    // runs again at each skin change.
    control.removeKeyListener (&controlKeys());
    control.addKeyListener (&controlKeys());
}
} // namespace

void KeyboardControl::pressOnSpace (juce::Button& button)
{
    listenOnce (button);
}

void KeyboardControl::typeValueOnReturn (juce::Slider& slider)
{
    listenOnce (slider);
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            box->setWantsKeyboardFocus (false);
}
