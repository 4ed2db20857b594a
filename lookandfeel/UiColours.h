#pragma once

#include <juce_graphics/juce_graphics.h>

// The Modern skin's fixed palette, which the editor's own drawing shares
// (the Vintage skin's colours come from its art, in VintageArt.h).
namespace UiColours
{
inline const juce::Colour bgTop { 0xff181716 };
inline const juce::Colour bgBottom { 0xff121110 };
inline const juce::Colour panelBorder { 0xff3b3835 };
inline const juce::Colour accent { 0xffc7734b };
inline const juce::Colour brass { 0xffaba6a0 };
inline const juce::Colour cream { 0xfff8f2ed };
inline const juce::Colour titleColour { 0xfffcf9f7 };
inline const juce::Colour labelColour { 0xffe6e0da };
inline const juce::Colour textBoxBg { 0xff040302 };
inline const juce::Colour textBoxText { 0xfff8f2ed };
inline const juce::Colour bypassThumb { 0xff9d9892 };
inline const juce::Colour arcInput { 0xfffcfdef };
inline const juce::Colour arcCrossover { 0xffc7734b };
inline const juce::Colour arcOutput { 0xfffcfdef };
} // namespace UiColours
