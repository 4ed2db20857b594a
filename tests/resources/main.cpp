#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// Image decoding, typefaces and drawables expect JUCE's GUI side to be set up.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
