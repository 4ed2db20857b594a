#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What both skins build on: every font a JUCE component asks its look and
// feel for (buttons, pop-up menus, labels and their text editors, combo
// boxes, value pop-ups, alert windows, menu bars, tabs, side panels) and the
// tooltips come in the editor's one typeface, Figtree, so nothing falls back
// to JUCE's default sans.
class FigtreeLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    // A label already set in Figtree keeps its font (size, weight and
    // kerning); any other gets Figtree at its height.
    juce::Font getLabelFont (juce::Label&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    juce::Font getTabButtonFont (juce::TabBarButton&, float height) override;
    juce::Font getSidePanelTitleFont (juce::SidePanel&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    // A tooltip's text as it is drawn: centred, in lines of at most 400
    // units, balanced: as many as that width needs, as narrow as they go.
    static juce::TextLayout tooltipLayout (const juce::String& text, juce::Colour colour);
};
