#include "tests/editor/EditorFixture.h"

namespace
{
using namespace corvane;

class SegmentedSelectorTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        open (false);
    }

    SegmentedSelector& selector (const juce::String& id) const
    {
        auto* s = find<SegmentedSelector> (id);
        EXPECT_NE (s, nullptr) << id.toStdString();
        return *s;
    }

    static void click (SegmentedSelector& s, juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        s.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {},
                                       juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &s, &s, now, p, now, 1, false));
    }
};

// The character selector shows B, T, C for the presets 1, 0, 2.
TEST_F (SegmentedSelectorTest, EachCharacterLabelSelectsItsPreset)
{
    auto& character = selector ("character");
    const auto g = character.toggleGeometry();
    const std::pair<juce::Point<float>, float> table[] = {
        { g.firstLabel.getCentre(), 1.0f },
        { g.middleLabel.getCentre(), 0.0f },
        { g.lastLabel.getCentre(), 2.0f },
        { { g.track.getX() + g.track.getWidth() * 0.2f, g.track.getCentreY() }, 1.0f },
        { { g.track.getX() + g.track.getWidth() * 0.5f, g.track.getCentreY() }, 0.0f },
        { { g.track.getX() + g.track.getWidth() * 0.8f, g.track.getCentreY() }, 2.0f },
    };
    for (const auto& [where, preset] : table)
    {
        GestureCountingParameter watch (harness.parameter (ParamID::Preset));
        click (character, where);
        EXPECT_EQ (parameterValue (ParamID::Preset), preset) << where.toString();
        EXPECT_EQ (watch.ends, watch.begins);
    }
}

TEST_F (SegmentedSelectorTest, APresetShowsAtItsPosition)
{
    auto& character = selector ("character");
    for (const auto& [preset, position] : { std::pair { 0, 1 }, std::pair { 1, 0 }, std::pair { 2, 2 } })
    {
        harness.set (ParamID::Preset, static_cast<float> (preset));
        EXPECT_EQ (character.selectedIndex, position) << preset;
    }
}

TEST_F (SegmentedSelectorTest, TheTwoPositionTrackTogglesAndTheSelectedLabelDoesNothing)
{
    auto& oversampling = selector ("oversampling");
    const auto g = oversampling.toggleGeometry();
    GestureCountingParameter watch (harness.parameter (ParamID::Oversampling));

    click (oversampling, g.firstLabel.getCentre());
    EXPECT_EQ (watch.begins, 0);

    click (oversampling, { g.track.getX() + 3.0f, g.track.getCentreY() });
    EXPECT_EQ (parameterValue (ParamID::Oversampling), 1.0f);
    click (oversampling, { g.track.getRight() - 3.0f, g.track.getCentreY() });
    EXPECT_EQ (parameterValue (ParamID::Oversampling), 0.0f);
    EXPECT_EQ (watch.begins, 2);
    EXPECT_EQ (watch.ends, 2);
}

TEST_F (SegmentedSelectorTest, ArrowKeysStepWithinTheEnds)
{
    auto& character = selector ("character");
    harness.set (ParamID::Preset, 2.0f); // the right end
    struct Row
    {
        juce::KeyPress key;
        bool handled;
        float preset;
    };
    const Row table[] = {
        { juce::KeyPress (juce::KeyPress::rightKey), true, 2.0f },
        { juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0), false, 2.0f },
        { juce::KeyPress (juce::KeyPress::leftKey), true, 0.0f },
        { juce::KeyPress (juce::KeyPress::downKey), true, 1.0f },
        { juce::KeyPress (juce::KeyPress::leftKey), true, 1.0f },
        { juce::KeyPress (juce::KeyPress::upKey), true, 0.0f },
        { juce::KeyPress ('a'), false, 0.0f },
    };
    for (const auto& row : table)
    {
        EXPECT_EQ (character.keyPressed (row.key), row.handled) << row.key.getTextDescription();
        EXPECT_EQ (parameterValue (ParamID::Preset), row.preset) << row.key.getTextDescription();
    }
}
} // namespace
