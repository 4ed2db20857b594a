#pragma once

#include "editor/PluginEditor.h"
#include "tests/editor/ComponentSearch.h"
#include "tests/plugin/ProcessorHarness.h"

#include <gtest/gtest.h>

// A day, for the feedback question's first-run dates.
inline constexpr juce::int64 dayMs = 24 * 60 * 60 * 1000LL;

// Counts the change gestures the host sees on one parameter.
struct GestureCountingParameter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCountingParameter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCountingParameter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0;
    int ends = 0;
};

// A real editor on a real processor. Skin choices go to a temporary
// preferences file, never to the per-user one.
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override { PluginEditor::setPreferencesFile (preferences.getFile()); }

    void TearDown() override
    {
        editor.reset();
        PluginEditor::setPreferencesFile ({});
    }

    PluginEditor& open (SkinId skin)
    {
        PluginEditor::storeSkinChoice (skin);
        return open();
    }

    // Opens with whatever skin the preferences hold.
    PluginEditor& open()
    {
        editor.reset();
        editor.reset (dynamic_cast<PluginEditor*> (harness.processor->createEditor()));
        return *editor;
    }

    void finishFade()
    {
        while (editor->isTimerRunning())
            editor->timerCallback();
    }

    // The editor's control with this component ID, at any depth.
    template <typename ComponentType = juce::Component>
    ComponentType* find (const juce::String& id) const
    {
        return dynamic_cast<ComponentType*> (findComponentWithId (*editor, id));
    }

    juce::Slider& knob (const juce::String& parameterID) const
    {
        auto* slider = find<juce::Slider> (parameterID);
        EXPECT_NE (slider, nullptr) << parameterID.toStdString();
        return *slider;
    }

    // The knob caption with this text.
    juce::Label* caption (const juce::String& text) const { return findLabel (*editor, text); }

    juce::Image snapshot() const
    {
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    }

    float parameterValue (const juce::String& id)
    {
        auto& p = harness.parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    juce::TemporaryFile preferences { ".settings" };
    ProcessorHarness harness;
    std::unique_ptr<PluginEditor> editor;

private:
    static juce::Label* findLabel (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText() == text)
                return label;
            if (auto* found = findLabel (*child, text))
                return found;
        }
        return nullptr;
    }
};
