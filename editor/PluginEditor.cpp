/*
 * Builds the plug-in's window from controls laid out in a fixed 600-unit square, which a transform
 * scales to the real size. The constructor wires the controls to the parameters, sets the size,
 * applies the stored skin and only then lets size changes be saved. applySkin is the one place
 * that dresses the controls, both at opening and on a switch, and it starts the timer that fades
 * the cover away. sizeTracking guards the saved width throughout, so layout passes made by the
 * editor itself do not reach the host's project.
 */
#include "editor/PluginEditor.h"

#include "dsp/Characters.h"
#include "editor/KeyboardControl.h"
#include "editor/PanelLayout.h"
#include "feedback/FeedbackEndpoint.h"
#include "lookandfeel/UiColours.h"
#include "lookandfeel/VintageFont.h"
#include "plugin/ParamIDs.h"
#include "plugin/PluginProcessor.h"
#include "userfiles/SkinPreferences.h"

namespace
{
// Limits for the side of the square window; against the 600-unit design they allow scales from
// 0.75 to 2.
constexpr int minWidth = 450;
constexpr int maxWidth = 1200;
constexpr int designSize = 600;
const juce::Identifier widthProperty { "uiEditorWidth" };

// Shared by the whole process. An empty File means no override, so setting one restores the usual
// location.
juce::File& preferencesFileOverride()
{
    static juce::File file;
    return file;
}

juce::File& feedbackFolderOverride()
{
    static juce::File folder;
    return folder;
}

// Read afresh at every use, so every instance in the process sees the latest
// choice.
juce::File skinPreferencesFile()
{
    const auto& file = preferencesFileOverride();
    return file == juce::File() ? preferencesFile() : file;
}

// A missing, damaged or unreadable file means the default skin.
SkinId storedSkin()
{
    // Moving comes before reading, so a choice kept in the former place is found. With an override
    // set, the real preference files are not touched.
    if (preferencesFileOverride() == juce::File())
        moveFormerPreferences (formerPreferencesFile(), preferencesFile());
    const auto value = readSkinChoice (skinPreferencesFile());
    return value ? skinStoredAs (*value) : defaultSkin;
}

// One look per skin, in the order of skins(); lookFor indexes this list with skinIndex, so the two
// orders must agree.
std::vector<std::unique_ptr<juce::LookAndFeel>> makeLookAndFeels()
{
    std::vector<std::unique_ptr<juce::LookAndFeel>> looks;
    for (const auto& skin : skins())
        looks.push_back (skin.makeLookAndFeel());
    return looks;
}

juce::String textOf (std::string_view text)
{
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

// The character selector's positions, left to right: each one's letter, the
// Character index it selects, and the letters explained for the tooltip.
struct CharacterSelectorPositions
{
    juce::StringArray labels;
    juce::Array<int> values;
    juce::String tooltip;
};

CharacterSelectorPositions characterSelectorPositions()
{
    CharacterSelectorPositions positions;
    // Searching by position, not by index, puts the entries in the order they are shown. Labels
    // and values are filled together, so entry n of one belongs to entry n of the other. A
    // character whose position lies outside 0 to numCharacters - 1 would not appear.
    for (int position = 0; position < corvane::numCharacters; ++position)
    {
        for (int index = 0; index < corvane::numCharacters; ++index)
        {
            const auto& character = corvane::characters[(size_t) index];
            if (character.selectorPosition != position)
                continue;
            positions.labels.add (textOf (character.selectorLabel));
            positions.values.add (index);
            positions.tooltip << (position > 0 ? "  " : "") << textOf (character.selectorLabel) << " = "
                              << textOf (character.selectorHint) << ".";
        }
    }
    return positions;
}
} // namespace

void PluginEditor::setPreferencesFile (const juce::File& file)
{
    preferencesFileOverride() = file;
}

void PluginEditor::setFeedbackFolder (const juce::File& folder)
{
    feedbackFolderOverride() = folder;
}

void PluginEditor::storeSkinChoice (SkinId skin)
{
    // A failed write leaves the old choice; nothing to report. A damaged file
    // is replaced whole.
    writeSkinChoice (skinPreferencesFile(), skinFor (skin).storedValue);
}

// The order matters towards the end: the controls exist before setSize lays them out, the skin is
// applied to a window that already has its size, and tracking is switched on after both.
PluginEditor::PluginEditor (PluginProcessor& p)
    : juce::AudioProcessorEditor (p),
      pluginProcessor (p),
      lookAndFeels (makeLookAndFeels()),
      scopeView (p.getScope(), p)
{
    using namespace corvane;
    auto& state = p.getValueTreeState();

    // Children without a look and feel of their own follow the Modern one in
    // both skins (tooltips, the Modern bypass switch).
    setLookAndFeel (&lookFor (SkinId::modern));
    addAndMakeVisible (skinContent);
    // The content paints every pixel, so nothing beneath (a host's or a
    // wrapper's fill) needs painting first.
    setOpaque (true);

    setupRotary (inputKnob, ParamID::InputGain, "Input", UiColours::arcInput);
    setupRotary (hysteresisKnob, ParamID::Hysteresis, "Hysteresis", UiColours::arcCrossover);
    setupRotary (outputKnob, ParamID::OutputGain, "Output", UiColours::arcOutput);
    setupGainLink();

    scopeView.setComponentID ("bhScope");
    skinContent.addAndMakeVisible (scopeView);

    characterSelector.caption = "CHARACTER";
    characterSelector.setComponentID ("character");
    characterSelector.accent = UiColours::arcInput;
    const auto characterPositions = characterSelectorPositions();
    characterSelector.setTooltip (characterPositions.tooltip);
    skinContent.addAndMakeVisible (characterSelector);
    // Without the parameter the selector is still shown but stays unattached.
    if (auto* preset = state.getParameter (ParamID::Preset))
        characterSelector.attachTo (*preset, characterPositions.labels, characterPositions.values);

    oversamplingSelector.caption = "OVERSAMPLING";
    oversamplingSelector.setComponentID ("oversampling");
    oversamplingSelector.accent = UiColours::arcInput;
    // The latency comes from the model, so the text cannot fall behind it.
    constexpr int latency = PluginProcessor::Model::latencyFor (corvane::Oversampling::fourTimes);
    // Samples divided by 48 give milliseconds at 48 kHz: 72 samples would read as 1.5 ms.
    oversamplingSelector.setTooltip ("Oversampling.  4x: best quality, " + juce::String (latency) + " samples of latency ("
                                     + juce::String (latency / 48.0, 1) + " ms at 48 kHz), highest CPU.  "
                                     "OFF: zero latency and about 4x less CPU, for tracking and monitoring; hot, bright material can alias.");
    skinContent.addAndMakeVisible (oversamplingSelector);
    if (auto* oversampling = state.getParameter (ParamID::Oversampling))
    {
        oversamplingSelector.attachTo (*oversampling, { "4x", "OFF" }, {});
        oversamplingSelector.setTitle ("Oversampling");
    }

    const bool hasBypass = state.getParameter (ParamID::Bypass) != nullptr;
    modernBypassButton.setButtonText ("BYPASS");
    modernBypassButton.setComponentID ("modernBypass");
    modernBypassButton.setTooltip ("Bypass the processor (dry passthrough).");
    skinContent.addAndMakeVisible (modernBypassButton);
    // Both bypass buttons are attached to the same parameter, so the one a skin switch brings up
    // already shows the current state.
    if (hasBypass)
        modernBypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, ParamID::Bypass, modernBypassButton);

    vintageBypassButton.setLookAndFeel (&lookFor (SkinId::vintage));
    vintageBypassButton.setComponentID ("vintageBypass");
    vintageBypassButton.setTitle ("Bypass");
    vintageBypassButton.setWantsKeyboardFocus (true);
    vintageBypassButton.setTooltip ("Power / bypass.");
    // Added hidden; applySkin decides which of the two bypass buttons is seen.
    skinContent.addChildComponent (vintageBypassButton);
    skinContent.showBypassOf (vintageBypassButton);
    if (hasBypass)
        vintageBypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, ParamID::Bypass, vintageBypassButton);
    // The Vintage faceplate draws the bypass patch from this button's state.
    vintageBypassButton.onClick = [this] { skinContent.repaint (SkinContent::bypassPatchArea()); };

    skinButton.setComponentID ("skin");
    skinButton.setTooltip ("Switch between the " + joinedSkinNames (", ", " and ") + " skins.");
    skinButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff2a313b));
    skinButton.setColour (juce::TextButton::textColourOffId, UiColours::accent);
    skinButton.onClick = [this] { switchSkin(); };
    skinContent.addAndMakeVisible (skinButton);
    // The casts give the list one common element type, which a braced list in a range-for needs.
    for (auto* button : { static_cast<juce::Button*> (&skinButton), static_cast<juce::Button*> (&modernBypassButton), static_cast<juce::Button*> (&vintageBypassButton) })
        KeyboardControl::pressOnSpace (*button);

    setConstrainer (&sizeConstrainer);

    // Opening lays out but stores nothing: sizeTracking is still false.
    const auto& stored = state.state.getProperty (widthProperty);
    // A stored width is clamped before use: 300 opens at 450 and 2000 at 1200. A state without one
    // opens at the design size.
    const int width = juce::jlimit (minWidth, maxWidth, stored.isVoid() ? designSize : static_cast<int> (stored));
    setSize (width, width);

    // applySkin reads activeSkin, so it must be set first.
    activeSkin = storedSkin();
    applySkin();
    sizeTracking = true;

    // Made last because its constructor may show the card at once, and the card has to lie over
    // controls that are already in place.
    feedbackPrompt = std::make_unique<FeedbackPrompt> (skinContent,
                                                       pluginProcessor.getFeedbackSender(),
                                                       feedbackFolderOverride() == juce::File() ? beta::defaultFolder() : feedbackFolderOverride(),
                                                       beta::feedbackEndpoint(),
                                                       beta::installationFacts (pluginProcessor.wrapperType),
                                                       juce::Time::currentTimeMillis);
}

PluginEditor::~PluginEditor()
{
    // Its check stops before its card goes.
    feedbackPrompt.reset();

    // No gesture may stay open in the host.
    inputKnob.slider.onDragEnd = nullptr;
    // With the drag-end handler cleared above, nothing else would close the output's gesture if
    // the editor goes in the middle of a linked drag, so it is ended here by hand.
    if (gainLinkActive)
    {
        if (linkedOutputParameter != nullptr)
            linkedOutputParameter->endChangeGesture();
        gainLinkActive = false;
    }

    // These components point to looks that lookAndFeels owns; the pointers are dropped while the
    // looks still exist.
    for (auto* knob : { &inputKnob, &hysteresisKnob, &outputKnob })
        knob->slider.setLookAndFeel (nullptr);
    vintageBypassButton.setLookAndFeel (nullptr);
    skinButton.setLookAndFeel (nullptr);
    // The base class is destroyed after this class's members, so it must not be left holding a
    // pointer to the constrainer or to a look.
    setConstrainer (nullptr);
    setLookAndFeel (nullptr);
}

void PluginEditor::resized()
{
    const int w = getWidth();
    // The width alone decides. A request for 700 x 500 becomes 700 x 700, and 300 x 300 becomes
    // 450 x 450; the repeated pass then finds nothing to correct and goes on to the layout.
    const int c = juce::jlimit (minWidth, maxWidth, w);
    if (w != c || getHeight() != w)
    {
        // Square inside the limits, whatever the host asked; this runs the
        // pass again.
        setBounds (getX(), getY(), c, c);
        return;
    }

    skinContent.setBounds (0, 0, designSize, designSize);
    // Children keep their design units whatever the window's size. At a width of 900 the scale is
    // 1.5, so a knob 162 units wide covers 243 pixels.
    skinContent.setTransform (juce::AffineTransform::scale (static_cast<float> (w) / static_cast<float> (designSize)));

    skinButton.setBounds (PanelLayout::skin);
    oversamplingSelector.setBounds (PanelLayout::oversampling);
    characterSelector.setBounds (PanelLayout::character);
    // Both bypass buttons share one rectangle, as only one is visible at a time.
    vintageBypassButton.setBounds (PanelLayout::bypass);
    modernBypassButton.setBounds (PanelLayout::bypass);
    inputKnob.slider.setBounds (PanelLayout::inputKnob);
    inputKnob.label.setBounds (PanelLayout::knobLabel (PanelLayout::inputKnob));
    hysteresisKnob.slider.setBounds (PanelLayout::hysteresisKnob);
    hysteresisKnob.label.setBounds (PanelLayout::knobLabel (PanelLayout::hysteresisKnob));
    outputKnob.slider.setBounds (PanelLayout::outputKnob);
    outputKnob.label.setBounds (PanelLayout::knobLabel (PanelLayout::outputKnob));
    scopeView.setBounds (PanelLayout::scope);

    rememberSize();
}

// Called at the end of every layout pass, but it writes only once tracking is on and the width
// differs from the stored one, so a pass that leaves the width alone does not mark the project
// changed.
void PluginEditor::rememberSize()
{
    if (! sizeTracking)
        return;

    auto& state = pluginProcessor.getValueTreeState().state;
    // A missing width reads as 0, which no clamped width can equal, so the first tracked call
    // always stores.
    const int stored = static_cast<int> (state.getProperty (widthProperty, 0));
    if (stored == getWidth())
        return;

    // No undo manager is passed, so resizing does not become an undo step.
    state.setProperty (widthProperty, getWidth(), nullptr);
    // The width lives in the host's project: let the host mark it changed.
    pluginProcessor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

juce::LookAndFeel& PluginEditor::lookFor (SkinId skin) const
{
    return *lookAndFeels[skinIndex (skin)];
}

// Brings every control into line with activeSkin, which the caller sets beforehand. It may run any
// number of times.
void PluginEditor::applySkin()
{
    const auto& skin = skinFor (activeSkin);
    // The drawn panel goes with the scope and the Modern bypass button; any other panel hides both
    // and shows the Vintage button instead.
    const bool drawnPanel = skin.panel == PanelKind::drawn;

    // The switch names the skin a click leads to.
    const auto switchText = skinFor (skinAfter (activeSkin)).name.toUpperCase();
    if (skinButton.getButtonText() != switchText)
        skinButton.setButtonText (switchText);

    scopeView.setVisible (drawnPanel);
    for (auto* knob : { &inputKnob, &hysteresisKnob, &outputKnob })
        knob->label.setVisible (true);
    modernBypassButton.setVisible (drawnPanel);
    vintageBypassButton.setVisible (! drawnPanel);
    for (auto* selector : { &characterSelector, &oversamplingSelector })
    {
        selector->setVisible (true);
        selector->skin = activeSkin;
        selector->repaint();
    }

    auto& skinLook = lookFor (activeSkin);
    skinContent.showSkin (activeSkin, skinLook);
    skinButton.setLookAndFeel (&skinLook);
    tooltips.setLookAndFeel (&skinLook);

    const auto labelFont = vintageFont (skin.knobCaptionHeight, true).withExtraKerningFactor (skin.knobCaptionKerning);
    for (auto* knob : { &inputKnob, &hysteresisKnob, &outputKnob })
    {
        auto& slider = knob->slider;
        slider.setLookAndFeel (&skinLook);
        // The false keeps the value box editable, which opening it with Return relies on.
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 88, 21);
        slider.setColour (juce::Slider::textBoxTextColourId, skin.knobText);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        knob->label.setColour (juce::Label::textColourId, skin.knobCaption);
        if (knob->label.getFont() != labelFont)
            knob->label.setFont (labelFont);
        knob->label.setText (slider.getName().toUpperCase(), juce::dontSendNotification);
        // The value box was made anew above.
        KeyboardControl::typeValueOnReturn (slider);
    }

    // The calls below can trigger layout passes of their own. Tracking is off meanwhile and
    // restored afterwards, so at most the final width is stored, and during construction none is.
    const bool tracking = sizeTracking;
    sizeTracking = false;
    // Equal limits for both sides, together with the ratio of 1, keep a dragged window square.
    sizeConstrainer.setSizeLimits (minWidth, minWidth, maxWidth, maxWidth);
    sizeConstrainer.setFixedAspectRatio (1.0);
    setResizable (true, true);
    // The content draws the grip in the skin's style, under the skin fade.
    if (resizableCorner != nullptr)
        resizableCorner->setAlpha (0.0f);
    const int c = juce::jlimit (minWidth, maxWidth, getWidth());
    setBounds (getX(), getY(), c, c);
    // JUCE calls resized only when the size really changes, so setBounds with the present size
    // would lay nothing out; this call makes sure of a pass.
    resized();
    sizeTracking = tracking;
    if (tracking)
        rememberSize();

    // The new skin starts fully covered. Restarting the timer here also lets a switch made during
    // a fade begin again from full cover.
    skinFade = 1.0f;
    skinContent.setCover (skinFade);
    startTimer (16);
    repaint();
}

// The choice is stored before the skin is applied; storedSkin reads it when an editor opens, so
// editors already open keep the skin they show.
void PluginEditor::switchSkin()
{
    activeSkin = skinAfter (activeSkin);
    storeSkinChoice (activeSkin);
    applySkin();
}

void PluginEditor::timerCallback()
{
    // Steps of 0.1 every 16 ms uncover the skin in roughly 160 ms. The lower bound absorbs float
    // rounding, so the fade ends at exactly 0.
    skinFade = std::max (0.0f, skinFade - 0.1f);
    skinContent.setCover (skinFade);
    // Once the cover is gone the timer stops, and it stays off until the next applySkin.
    if (skinFade <= 0.0f)
        stopTimer();
    repaint();
}
