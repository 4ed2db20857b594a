#include "editor/SegmentedSelector.h"

#include "images/PixelPicture.h"
#include "lookandfeel/GlyphWidth.h"
#include "lookandfeel/GridPhase.h"
#include "lookandfeel/KeyboardFocus.h"
#include "lookandfeel/LegibleText.h"
#include "lookandfeel/VintageFont.h"
#include "lookandfeel/VintageLookAndFeel.h"

namespace
{
constexpr float trackWidth = 42.0f;
constexpr float gap = 5.0f;
// Clicks below the caption select; each position's column is at least this
// wide: over 20 physical pixels in the smallest (450-pixel) window.
constexpr float captionBottom = 8.0f;
constexpr float minimumColumn = 27.0f;
// Room a Vintage caption keeps at each end in a small window.
constexpr float captionMargin = 5.0f;

juce::Font labelFont (float kerning)
{
    return vintageFont (11.0f, true).withExtraKerningFactor (kerning);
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

    // A value that is no position's is taken as a position itself, so an
    // out-of-range value shows the nearest end.
    attachment = std::make_unique<juce::ParameterAttachment> (*parameter,
                                                              [this] (float value)
                                                              {
                                                                  const int v = juce::roundToInt (value);
                                                                  const int found = values.indexOf (v);
                                                                  selectedIndex = juce::jlimit (0, lastPosition(), found >= 0 ? found : v);
                                                                  repaint();
                                                              });
    attachment->sendInitialUpdate();
}

int SegmentedSelector::lastPosition() const noexcept
{
    return std::max (labels.size(), 1) - 1;
}

SelectorGeometry SegmentedSelector::toggleGeometry() const
{
    // Measured in the Vintage kerning in both skins, so the row never moves
    // when the skin changes.
    const auto font = labelFont (0.04f);
    const float wF = glyphWidth (font, labels.isEmpty() ? juce::String() : labels[0]);
    const float wL = glyphWidth (font, labels.isEmpty() ? juce::String() : labels[labels.size() - 1]);
    const float x0 = (static_cast<float> (getWidth()) - (wF + wL + trackWidth + 2.0f * gap)) * 0.5f;
    return { { x0, 22.0f, wF, 16.0f },
             { x0 + wF + gap, 23.0f, trackWidth, 14.0f },
             { x0 + wF + trackWidth + 2.0f * gap, 22.0f, wL, 16.0f },
             { x0 + wF + gap + (trackWidth - 24.0f) * 0.5f, 11.0f, 24.0f, 10.0f } };
}

int SegmentedSelector::positionAt (juce::Point<float> p) const
{
    const int n = labels.size();
    if (n < 2 || p.y < captionBottom || ! getLocalBounds().toFloat().contains (p))
        return -1;

    // The first and last positions own the columns from the edges to the
    // track, widened to the minimum; the rest of the width is the track's.
    const auto track = toggleGeometry().track;
    const float firstEnd = std::max (track.getX(), minimumColumn);
    const float lastStart = std::min (track.getRight(), static_cast<float> (getWidth()) - minimumColumn);
    if (p.x < firstEnd)
        return 0;
    if (p.x >= lastStart)
        return n - 1;
    if (n == 2)
        return 1 - selectedIndex; // the two-position track toggles

    // Three or more: the inner positions share what lies between equally.
    const float part = (lastStart - firstEnd) / static_cast<float> (n - 2);
    return juce::jlimit (1, n - 2, 1 + static_cast<int> ((p.x - firstEnd) / part));
}

void SegmentedSelector::mouseDown (const juce::MouseEvent& event)
{
    if (const int position = positionAt (event.position); position >= 0)
        select (position);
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

    // Modified arrows belong to the host and the window.
    const auto modifiers = key.getModifiers();
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    // Stepping past an end does nothing but is still the selector's key.
    select (selectedIndex + step);
    return true;
}

void SegmentedSelector::select (int position)
{
    if (parameter == nullptr || attachment == nullptr)
        return;

    const int target = juce::jlimit (0, lastPosition(), position);
    if (target == selectedIndex)
        return;

    // selectedIndex follows when the parameter reports back.
    attachment->setValueAsCompleteGesture (static_cast<float> (juce::isPositiveAndBelow (target, values.size()) ? values[target] : 0));
}

juce::Font SegmentedSelector::captionFont (const juce::Graphics& g) const
{
    const auto& style = skinFor (skin).selector;
    const auto wide = vintageFont (10.0f, false).withExtraKerningFactor (style.captionKerning);
    if (style.track != SelectorTrack::filmToggle)
        return legibleFont (g, wide, caption, static_cast<float> (getWidth()));

    // In a small window the wide Vintage lettering grows only as far as a
    // margin short of the edges, so two selectors side by side keep their
    // captions apart; where that leaves it too small to read, the letters
    // close up until it reaches the legible size.
    const float box = static_cast<float> (getWidth()) - 2.0f * captionMargin;
    const float scale = physicalScale (g);
    auto font = legibleFont (g, wide, caption, box);
    for (float kerning = 0.12f; kerning >= 0.0f && font.getHeight() * scale < minimumTextPixels - 0.001f; kerning -= 0.02f)
        font = legibleFont (g, wide.withExtraKerningFactor (kerning), caption, box);
    return font;
}

void SegmentedSelector::paint (juce::Graphics& g)
{
    const int n = labels.size();
    const auto& style = skinFor (skin).selector;

    g.setFont (captionFont (g));
    g.setColour (style.caption);
    g.drawText (caption, juce::Rectangle<float> (0.0f, 0.0f, static_cast<float> (getWidth()), 9.0f), juce::Justification::centred, true);

    const auto geometry = toggleGeometry();
    const auto track = geometry.track;
    const bool filmToggle = style.track == SelectorTrack::filmToggle;
    if (filmToggle)
    {
        // Two positions throw the lever fully left or right.
        drawVintageToggle (g, track, n < 3 ? (selectedIndex > 0 ? 2 : 0) : juce::jlimit (0, 2, selectedIndex),
                           gridPhase (*this, physicalScale (g)));
    }
    else
    {
        const float t = static_cast<float> (selectedIndex) / static_cast<float> (std::max (n, 2) - 1);
        const float r = track.getHeight() * 0.5f;
        g.setColour (juce::Colour (0xff040302));
        g.fillRoundedRectangle (track, r);
        g.setColour (juce::Colour (0xff4c4946));
        g.drawRoundedRectangle (track.reduced (0.4f), r, 0.8f);
        const float d = track.getHeight() - 5.0f;
        g.setColour (accent);
        g.fillEllipse (track.getX() + 2.5f + (track.getWidth() - d - 5.0f) * t, track.getY() + 2.5f, d, d);
    }

    // The end labels keep their edge at the track and may grow outward, to
    // the component's edges, in a small window.
    const auto labelFontNow = labelFont (style.labelKerning);
    const auto drawLabel = [&] (int position, juce::Rectangle<float> area, juce::Justification justification)
    {
        g.setFont (legibleFont (g, labelFontNow, labels[position], area.getWidth()));
        g.setColour (selectedIndex == position ? style.selected : style.other);
        g.drawText (labels[position], area, justification, true);
    };
    if (n > 0)
        drawLabel (0, geometry.firstLabel.withLeft (0.0f), juce::Justification::centredRight);
    if (n >= 2)
        drawLabel (n - 1, geometry.lastLabel.withRight (static_cast<float> (getWidth())), juce::Justification::centredLeft);
    if (n > 2)
        drawLabel (1, geometry.middleLabel, juce::Justification::centred);

    if (! KeyboardFocus::showsOutline (*this))
        return;
    const auto ring = style.selected.withAlpha (static_cast<juce::uint8> (0x80));
    if (filmToggle)
    {
        drawVintageToggleFocus (g, track, ring);
    }
    else
    {
        g.setColour (ring);
        g.drawRoundedRectangle (track.expanded (2.0f), track.getHeight() * 0.5f + 2.0f, 1.0f);
    }
}
