#include "lookandfeel/FigtreeLookAndFeel.h"

#include "lookandfeel/VintageFont.h"

namespace
{
// JUCE's own sizes for these texts, in the editor's typeface.
constexpr float tooltipHeight = 13.0f;
constexpr float maxTooltipWidth = 400.0f;
} // namespace

juce::Font FigtreeLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return vintageFont (std::min (16.0f, static_cast<float> (buttonHeight) * 0.6f), true);
}

juce::Font FigtreeLookAndFeel::getPopupMenuFont()
{
    return vintageFont (17.0f, false);
}

juce::Font FigtreeLookAndFeel::getLabelFont (juce::Label& label)
{
    const auto font = label.getFont();
    if (font.getTypefaceName() == vintageFont (font.getHeight(), false).getTypefaceName())
        return font;
    return vintageFont (font.getHeight(), font.isBold());
}

juce::Font FigtreeLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return vintageFont (std::min (16.0f, static_cast<float> (box.getHeight()) * 0.85f), false);
}

juce::Font FigtreeLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return vintageFont (15.0f, true);
}

juce::Font FigtreeLookAndFeel::getAlertWindowTitleFont()
{
    return vintageFont (18.0f, true);
}

juce::Font FigtreeLookAndFeel::getAlertWindowMessageFont()
{
    return vintageFont (16.0f, false);
}

juce::Font FigtreeLookAndFeel::getAlertWindowFont()
{
    return vintageFont (14.0f, false);
}

juce::Font FigtreeLookAndFeel::getMenuBarFont (juce::MenuBarComponent& menuBar, int, const juce::String&)
{
    return vintageFont (static_cast<float> (menuBar.getHeight()) * 0.7f, false);
}

juce::Font FigtreeLookAndFeel::getTabButtonFont (juce::TabBarButton&, float height)
{
    return vintageFont (height * 0.6f, false);
}

juce::Font FigtreeLookAndFeel::getSidePanelTitleFont (juce::SidePanel&)
{
    return vintageFont (18.0f, false);
}

juce::TextLayout FigtreeLookAndFeel::tooltipLayout (const juce::String& text, juce::Colour colour)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, vintageFont (tooltipHeight, true), colour);

    // As narrow as the text goes without taking another line, so the lines
    // come out about equally long (JUCE's own balancing keeps the least even
    // width it tried when none is within 10 %: a full line and an orphan).
    juce::TextLayout layout;
    layout.createLayout (s, maxTooltipWidth);
    const int lines = layout.getNumLines();
    if (lines < 2)
        return layout;
    float fits = maxTooltipWidth, tooNarrow = 0.0f;
    while (fits - tooNarrow > 0.5f)
    {
        const float width = 0.5f * (fits + tooNarrow);
        layout.createLayout (s, width);
        (layout.getNumLines() > lines ? tooNarrow : fits) = width;
    }
    layout.createLayout (s, fits);
    return layout;
}

juce::Rectangle<int> FigtreeLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea)
{
    const auto layout = tooltipLayout (tipText, juce::Colours::black);
    const auto w = static_cast<int> (layout.getWidth() + 14.0f);
    const auto h = static_cast<int> (layout.getHeight() + 6.0f);

    // Beside the pointer, on the side with more room, as JUCE places it.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6,
                                 w, h)
        .constrainedWithin (parentArea);
}

void FigtreeLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> bounds (static_cast<float> (width), static_cast<float> (height));

    // JUCE's tooltip window is opaque: every pixel is ours to paint, corners
    // included.
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId));
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRect (bounds, 1.0f);

    tooltipLayout (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}
