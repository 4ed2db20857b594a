#include "editor/SegmentedSelector.h"

#include "editor/UiColours.h"
#include "lookandfeel/GlyphWidth.h"
#include "lookandfeel/VintageFont.h"

namespace
{
juce::Font labelFont()
{
    return vintageFont (11.0f, true).withExtraKerningFactor (0.04f);
}
} // namespace

SegmentedSelector::~SegmentedSelector()
{
    attachment.reset();
}

void SegmentedSelector::attachTo (juce::RangedAudioParameter& parameterToUse, juce::StringArray labelsToUse, juce::Array<int> valuesToUse)
{
    setWantsKeyboardFocus (true);
    setTitle ("Character");
    parameter = &parameterToUse;
    labels = std::move (labelsToUse);
    values = std::move (valuesToUse);

    const int n = labels.size();
    if (values.size() != n)
    {
        values.clear();
        for (int i = 0; i < n; ++i)
            values.add (i);
    }

    // A value no position stands for is taken as a position, so an
    // out-of-range value shows the nearest end.
    attachment = std::make_unique<juce::ParameterAttachment> (*parameter,
                                                              [this] (float value)
                                                              {
                                                                  const int v = juce::roundToInt (value);
                                                                  const int found = values.indexOf (v);
                                                                  selectedIndex = juce::jlimit (0, juce::jmax (labels.size(), 1) - 1, found >= 0 ? found : v);
                                                                  repaint();
                                                              });
    attachment->sendInitialUpdate();
}

SelectorGeometry SegmentedSelector::toggleGeometry() const
{
    // Measured with the labels' real widths, so the row stays centred.
    const auto font = labelFont();
    const float wF = glyphWidth (font, labels.isEmpty() ? juce::String() : labels[0]);
    const float wL = glyphWidth (font, labels.isEmpty() ? juce::String() : labels[labels.size() - 1]);
    const float x0 = (static_cast<float> (getWidth()) - (wF + wL + 42.0f + 10.0f)) * 0.5f;
    return { { x0, 22.0f, wF, 16.0f },
             { x0 + wF + 5.0f, 23.0f, 42.0f, 14.0f },
             { x0 + wF + 52.0f, 22.0f, wL, 16.0f },
             { x0 + wF + 14.0f, 11.0f, 24.0f, 10.0f } };
}

void SegmentedSelector::select (int target)
{
    if (parameter == nullptr || attachment == nullptr)
        return;
    target = juce::jlimit (0, juce::jmax (labels.size(), 1) - 1, target);
    if (target == selectedIndex)
        return;
    // The shown position changes when the parameter reports back.
    attachment->setValueAsCompleteGesture (static_cast<float> (target < values.size() ? values[target] : 0));
}

void SegmentedSelector::mouseDown (const juce::MouseEvent& event)
{
    const int n = labels.size();
    if (n < 2)
        return;

    const auto p = event.position;
    const auto g = toggleGeometry();
    if (g.firstLabel.expanded (3.0f).contains (p))
        select (0);
    else if (g.lastLabel.expanded (3.0f).contains (p))
        select (n - 1);
    else if (n != 2 && g.middleLabel.expanded (3.0f).contains (p))
        select (1);
    else if (g.track.expanded (4.0f).contains (p))
        select (n == 2 ? 1 - selectedIndex
                       : juce::jlimit (0, n - 1, static_cast<int> ((p.x - g.track.getX()) / (g.track.getWidth() / static_cast<float> (n)))));
}

bool SegmentedSelector::keyPressed (const juce::KeyPress& key)
{
    int step = 0;
    if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey))
        step = 1;
    else if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey))
        step = -1;
    else
        return false;

    const auto modifiers = key.getModifiers();
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    select (selectedIndex + step);
    return true;
}

void SegmentedSelector::paint (juce::Graphics& g)
{
    const bool v = vintage;
    const auto captionColour = v ? juce::Colour (0xbfe1d2b5) : UiColours::brass;
    const auto selectedColour = v ? juce::Colour (0xffe1d2b5) : UiColours::cream;
    const auto otherColour = v ? juce::Colour (0xcca99b83) : UiColours::brass.withAlpha (static_cast<juce::uint8> (0xcc));
    const int n = labels.size();

    g.setFont (vintageFont (10.0f, false).withExtraKerningFactor (v ? 0.14f : 0.07f));
    g.setColour (captionColour);
    g.drawText (caption, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (getWidth()), 9.0f), juce::Justification::centred, true);

    // The Vintage skin's film-strip track takes this place when it exists;
    // until then both skins show the Modern track.
    const auto geometry = toggleGeometry();
    const auto track = geometry.track;
    const float t = static_cast<float> (selectedIndex) / static_cast<float> (juce::jmax (n, 2) - 1);
    const float r = track.getHeight() * 0.5f;
    g.setColour (juce::Colour (0xff040302));
    g.fillRoundedRectangle (track, r);
    g.setColour (juce::Colour (0xff4c4946));
    g.drawRoundedRectangle (track.reduced (0.4f), r, 0.8f);
    const float d = track.getHeight() - 5.0f;
    g.setColour (accent);
    g.fillEllipse (track.getX() + 2.5f + (track.getWidth() - d - 5.0f) * t, track.getY() + 2.5f, d, d);

    g.setFont (vintageFont (11.0f, true).withExtraKerningFactor (v ? 0.04f : 0.02f));
    const auto drawLabel = [&] (int index, juce::Rectangle<float> area, juce::Justification justification)
    {
        g.setColour (selectedIndex == index ? selectedColour : otherColour);
        g.drawText (labels[index], area, justification, true);
    };
    if (n > 0)
        drawLabel (0, geometry.firstLabel, juce::Justification::centredRight);
    if (n >= 2)
        drawLabel (n - 1, geometry.lastLabel, juce::Justification::centredLeft);
    if (n > 2)
        drawLabel (1, geometry.middleLabel, juce::Justification::centred);

    if (hasKeyboardFocus (true))
    {
        g.setColour (selectedColour.withAlpha (static_cast<juce::uint8> (0x80)));
        g.drawRoundedRectangle (track.expanded (2.0f), r + 2.0f, 1.0f);
    }
}
