// The keyboard on the editor's controls, through JUCE's own key dispatch in a
// stand-in window: Tab stops once at each knob and Return opens its value
// box; Space presses a focused button as Return does.
#include "tests/editor/EditorFixture.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/StandInWindow.h"

#include <set>

namespace
{
using KeyboardControl = EditorFixture;
using corvane::ParamID::Hysteresis;

// Takes the first Label among the slider's direct children, which is where JUCE keeps a slider's
// value box. The result is null for a slider without one, so it is asserted on before use.
juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box;
    return nullptr;
}

TEST_F (KeyboardControl, TabStopsOnceAtEachKnobAndReturnOpensItsValueBoxInBothSkins)
{
    for (const auto& skin : skins())
    {
        SCOPED_TRACE (skin.name);
        open (skin.id);
        finishFade();
        testsupport::StandInWindow window (*editor);
        auto& input = knob (corvane::ParamID::InputGain);
        input.grabKeyboardFocus();

        // Once round the editor's stops, back to where it started.
        std::multiset<juce::Component*> stops;
        // Forty presses only bound the walk, which ends as soon as focus is back on the input
        // knob. The multiset keeps repeats, so a knob reached twice on the way round counts 2 and
        // fails the check for exactly 1.
        for (int press = 0; press < 40; ++press)
        {
            window.press (juce::KeyPress (juce::KeyPress::tabKey));
            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            ASSERT_NE (focused, nullptr);
            EXPECT_EQ (dynamic_cast<juce::Label*> (focused), nullptr) << "a value box took a Tab stop";
            EXPECT_EQ (dynamic_cast<juce::TextEditor*> (focused), nullptr) << "Tab opened a value box";
            // Inserted before the comparison, so the starting knob is counted by the press that
            // returns to it. If no press returns, its count stays 0 and the check below fails.
            stops.insert (focused);
            if (focused == &input)
                break;
        }
        for (const auto& id : { corvane::ParamID::InputGain, Hysteresis, corvane::ParamID::OutputGain })
            EXPECT_EQ (stops.count (&knob (id)), 1u) << id;

        auto& hysteresis = knob (Hysteresis);
        hysteresis.grabKeyboardFocus();
        window.press (juce::KeyPress (juce::KeyPress::returnKey));
        auto* box = valueBoxOf (hysteresis);
        ASSERT_NE (box, nullptr);
        ASSERT_TRUE (box->isBeingEdited());
        // The label has a text editor only while it is being edited, hence the assertion before.
        // The text goes in without a change message, leaving the Return that follows to commit it.
        box->getCurrentTextEditor()->setText ("42", false);
        window.press (juce::KeyPress (juce::KeyPress::returnKey));
        deliverQueuedMessages(); // the text editor tells of Return from the queue
        EXPECT_FALSE (box->isBeingEdited());
        EXPECT_NEAR (parameterValue (Hysteresis), 42.0f, 0.01f);
    }
}

TEST_F (KeyboardControl, SpacePressesAFocusedButton)
{
    open (SkinId::vintage);
    finishFade();
    testsupport::StandInWindow window (*editor);

    auto* bypass = find<juce::Button> ("vintageBypass");
    bypass->grabKeyboardFocus();
    EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::spaceKey)));
    // The queue is run before each check, so that what the press posted has taken effect by the
    // time the state is read.
    deliverQueuedMessages();
    EXPECT_EQ (parameterValue (corvane::ParamID::Bypass), 1.0f);

    auto* skin = find<juce::Button> ("skin");
    skin->grabKeyboardFocus();
    EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::spaceKey)));
    deliverQueuedMessages();
    // The button reads VINTAGE while Modern is showing, so its text tells that the switch took
    // place.
    EXPECT_EQ (skin->getButtonText(), "VINTAGE") << "switched to the Modern skin";

    // Bypass is still 1 from the vintage button, so this press has to bring it back to 0: both
    // skins' buttons toggle the one parameter.
    auto* modernBypass = find<juce::Button> ("modernBypass");
    modernBypass->grabKeyboardFocus();
    EXPECT_TRUE (window.press (juce::KeyPress (juce::KeyPress::spaceKey)));
    deliverQueuedMessages();
    EXPECT_EQ (parameterValue (corvane::ParamID::Bypass), 0.0f);

    // Space with a modifier is the host's.
    EXPECT_FALSE (window.press (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::ctrlModifier, 0)));
}
} // namespace
