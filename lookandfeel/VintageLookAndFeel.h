#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look and feel of the Vintage skin. Until its film-strip drawing exists it
// draws with JUCE's defaults.
class VintageLookAndFeel : public juce::LookAndFeel_V4
{
};
