#pragma once

#include "lookandfeel/FigtreeLookAndFeel.h"
#include "images/FilmStrip.h"
#include "images/PreparedFrames.h"

#include <memory>
#include <optional>

// The Vintage skin: knobs are frames of a photographic film strip, the skin
// switch is a bronze bat-handle toggle from a second strip, text is set in
// warm ink. The bypass switch's picture belongs to the faceplate, so its
// toggle button draws only captions and a glow. Knobs read the slider
// property "zeroAtTop" (gain knobs, whose 0 shows the middle frame); the skin
// switch is the button with the component ID "skin".
class VintageLookAndFeel : public FigtreeLookAndFeel
{
public:
    VintageLookAndFeel();
    ~VintageLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    // The skin's resize grip in the bottom-right corner of a w x h box.
    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

private:
    // The strip for the display scale of the latest knob drawn (only one
    // resolution is held, and none before a knob is drawn; every look and
    // feel of the process shares it), and its frames as drawn there; both
    // resolutions hold the same number of frames, counted at construction
    // from the strip's header.
    std::shared_ptr<const FilmStrip> knobStrip;
    std::optional<bool> knobStripDoubleResolution;
    PreparedFrames knobFrames;
    int knobFrameCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintageLookAndFeel)
};

// Draws frame 0 (lever left), 1 (upright) or 2 (right) of the bronze toggle
// strip centred on `area`, 19/15 of the area's width wide and half that high,
// so the lever's plate overhangs a 42-unit track the way the art was framed.
// The frame is prepared once for its size and its place between physical
// pixels (`gridPhase` of the component drawn, see GridPhase.h).
void drawVintageToggle (juce::Graphics&, juce::Rectangle<float> area, int frame, juce::Point<float> gridPhase = {});

// The keyboard-focus outline of a toggle drawn on `area`: around the bronze
// plate, never across it.
void drawVintageToggleFocus (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour);
