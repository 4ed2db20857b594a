// What a change asks the window to paint again: only the control that shows
// it, never the whole panel.
#include "RepaintLog.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/MessageLoop.h"

namespace
{
using namespace corvane;

// Gives the tests the rectangle, in the editor's coordinates, that a control's repaints have to
// stay within.
class RepaintAreaTest : public EditorFixture
{
protected:
    // The editor's area of the control with this ID, grown by a pixel for the
    // rounding of the design space's scale.
    juce::Rectangle<int> areaOf (const juce::String& id) const
    {
        auto* control = find (id);
        EXPECT_NE (control, nullptr) << id;
        // The expectation above records the failure without ending the function, so an unknown ID
        // must return here before the control is used.
        if (control == nullptr)
            return {};
        return editor->getLocalArea (control, control->getLocalBounds().toFloat()).getSmallestIntegerContainer().expanded (1);
    }
};

struct KnobChange
{
    juce::String parameterID;
    bool fromHost; // else dragged in the editor
};

TEST_F (RepaintAreaTest, AKnobChangeRepaintsOnlyThatKnobWithItsReadout)
{
    const KnobChange changes[] = {
        { ParamID::InputGain, false },
        { ParamID::Hysteresis, false },
        { ParamID::OutputGain, false },
        { ParamID::InputGain, true },
        { ParamID::Hysteresis, true },
        { ParamID::OutputGain, true },
    };

    for (const auto& skin : skins())
        for (const int width : { 600, 450 })
        {
            open (skin.id);
            editor->setSize (width, width);
            finishFade();
            auto& log = RepaintLog::attachTo (*editor);

            for (const auto& change : changes)
            {
                const auto where = change.parameterID.toStdString() + (change.fromHost ? " from the host" : " dragged")
                    + ", " + skin.name.toStdString() + " " + std::to_string (width);
                auto& slider = knob (change.parameterID);
                // The target has to differ from the present value, as setting a slider to the
                // value it already has changes nothing and repaints nothing. On a range of -40 to
                // +20, a knob at 0 goes to -39 and one at -40 goes to +19.
                const double target = slider.getValue() > slider.getMinimum() + 1.0 ? slider.getMinimum() + 1.0 : slider.getMaximum() - 1.0;
                // Cleared right before the change, so that repaints left from opening, resizing or
                // the previous change are not held against this knob.
                log.clear();
                if (change.fromHost)
                    harness.set (change.parameterID, static_cast<float> (target));
                else
                    slider.setValue (target, juce::sendNotificationSync);

                const auto allowed = areaOf (change.parameterID);
                // Without this, a change that repainted nothing would pass, since the loop below
                // would have no area to check.
                EXPECT_FALSE (log.areas().isEmpty()) << where;
                for (const auto& area : log.areas())
                    EXPECT_TRUE (allowed.contains (area)) << where << ": " << area.toString() << " outside " << allowed.toString();
            }
        }
}

TEST_F (RepaintAreaTest, TheVintageBypassSwitchRepaintsOnlyItselfAndItsPatch)
{
    open (SkinId::vintage);
    finishFade();
    auto& log = RepaintLog::attachTo (*editor);
    auto* bypass = find<juce::Button> ("vintageBypass");
    ASSERT_NE (bypass, nullptr);

    log.clear();
    bypass->triggerClick();
    deliverQueuedMessages(); // a click is delivered from the queue

    // The patch's area is given in the coordinates of the switch's parent, so it is mapped from
    // there to the editor, then rounded outwards and grown by a pixel as areaOf does.
    const auto patch = editor->getLocalArea (find ("vintageBypass")->getParentComponent(),
                                             PluginEditor::SkinContent::bypassPatchArea().toFloat())
                           .getSmallestIntegerContainer()
                           .expanded (1);
    // The union is the smallest rectangle around both, so a repaint in a gap between switch and
    // patch is accepted too.
    const auto allowed = patch.getUnion (areaOf ("vintageBypass"));
    // Shows that the queued click arrived; the areas checked below then belong to a real change of
    // state.
    EXPECT_TRUE (bypass->getToggleState());
    EXPECT_FALSE (log.areas().isEmpty());
    for (const auto& area : log.areas())
        EXPECT_TRUE (allowed.contains (area)) << area.toString() << " outside " << allowed.toString();
}
} // namespace
