#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/BHScopeComponent.h"
#include "editor/FeedbackPrompt.h"
#include "editor/FocusOriginWatcher.h"
#include "editor/HoverTooltips.h"
#include "editor/SegmentedSelector.h"
#include "editor/SkinContent.h"
#include "editor/SkinRegistry.h"

class PluginProcessor;

// The plug-in's window: a square between 450 and 1200 pixels showing one
// 600 x 600 design space, scaled uniformly. The width travels with the host's
// project ("uiEditorWidth" in the parameter state); the skin is a per-user
// choice kept in a preferences file.
class PluginEditor : public juce::AudioProcessorEditor,
                     public juce::Timer
{
public:
    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    // Forces the window square inside the limits, lays out the controls and
    // remembers a changed width.
    void resized() override;

    // One step of the black cover's fade after a skin change; the timer stops
    // itself on the tick that clears the cover, so a caller without a
    // message loop can finish the fade with
    // `while (editor.isTimerRunning()) editor.timerCallback();`.
    void timerCallback() override;

    // Where the skin choice is kept: the per-user preferences file unless a
    // tool or test points every editor at another file, so the user's own
    // choice is never touched. An empty File restores the per-user file.
    static void setPreferencesFile (const juce::File& file);

    // Stores the skin that editors opened from now on start in.
    static void storeSkinChoice (SkinId skin);

    // Where editors keep the feedback state and outbox: the per-user folder
    // unless a tool points every editor at another one, so a picture never
    // counts as the user's first run. An empty File restores the per-user one.
    static void setFeedbackFolder (const juce::File& folder);

    // The one-week feedback question. Its check runs every 3 seconds; a caller
    // without a message loop runs it now with `getFeedbackPrompt().updateCard()`.
    FeedbackPrompt& getFeedbackPrompt() const noexcept { return *feedbackPrompt; }

    // The tooltips, shown while the pointer is over the editor.
    const HoverTooltips& getTooltips() const noexcept { return tooltips; }

    // A knob: the slider with its value box, the caption above it and the
    // binding to its parameter (destroyed first).
    struct RotarySlider
    {
        juce::Slider slider;
        juce::Label label;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    // The design space that carries every control and paints the panel.
    using SkinContent = ::SkinContent;

private:
    void rememberSize();
    void applySkin();
    void switchSkin();
    void setupRotary (RotarySlider& knob, const juce::String& parameterID, const juce::String& name, juce::Colour arcColour);
    void setupGainLink();
    juce::LookAndFeel& lookFor (SkinId skin) const;

    float skinFade = 0.0f;
    PluginProcessor& pluginProcessor;
    // One per skin, in the table's order.
    const std::vector<std::unique_ptr<juce::LookAndFeel>> lookAndFeels;
    SkinContent skinContent;
    // The one-week feedback question: its card over skinContent and its check.
    std::unique_ptr<FeedbackPrompt> feedbackPrompt;
    bool sizeTracking = false;
    SkinId activeSkin = defaultSkin;
    juce::TextButton skinButton;
    juce::ToggleButton vintageBypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> vintageBypassAttachment;
    juce::RangedAudioParameter* linkedOutputParameter = nullptr;
    bool gainLinkActive = false;
    double linkStartInput = 0.0;
    float linkStartOutput = 0.0f;
    RotarySlider inputKnob;
    RotarySlider outputKnob;
    RotarySlider hysteresisKnob;
    SegmentedSelector characterSelector;
    SegmentedSelector oversamplingSelector;
    juce::ToggleButton modernBypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> modernBypassAttachment;
    BHScopeComponent scopeView;
    HoverTooltips tooltips { *this, 650 };
    // Focus outlines only for focus moved by keyboard.
    FocusOriginWatcher focusOrigin { *this };
    juce::ComponentBoundsConstrainer sizeConstrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
