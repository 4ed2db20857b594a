/*
 * Derives both rectangles from the slider's size alone: 146 x 157 leaves a 146 x 117 dial.
 */
#include "lookandfeel/KnobSliderLayout.h"

juce::Slider::SliderLayout knobSliderLayout (const juce::Slider& slider)
{
    const int W = slider.getWidth();
    const int H = slider.getHeight();
    juce::Slider::SliderLayout layout;
    layout.sliderBounds = { 0, 16, W, H - 40 };
    layout.textBoxBounds = { (W - 88) / 2, H - 22, 88, 21 };
    return layout;
}
