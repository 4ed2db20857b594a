/*
 * Checks that reading a saved state follows the parameter layout it is given and not a fixed list
 * of ids. A minimal processor carries the usual layout plus one extra parameter; each case parses
 * a small XML block, passes it to readLoadedState with that processor's value tree state, and
 * looks up the results by id.
 */
#include "plugin/LoadedState.h"
#include "plugin/ParameterLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The plug-in's layout with one parameter more, as a later version might
// add: the reader must know it from the layout alone.
juce::AudioProcessorValueTreeState::ParameterLayout layoutWithSeventhParameter()
{
    auto layout = createParameterLayout();
    // The range is 0 to 10 in steps of 0.5 with a default of 5; the expected values in the cases
    // below depend on these numbers.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "warmth", 1 }, "Warmth",
                                                             juce::NormalisableRange<float> (0.0f, 10.0f, 0.5f), 5.0f));
    return layout;
}

// Exists only to own the value tree state, which needs a live AudioProcessor to register its
// parameters with. The overrides are the least that makes the class concrete.
struct SevenParameterProcessor : juce::AudioProcessor
{
    juce::AudioProcessorValueTreeState apvts { *this, nullptr, "Parameters", layoutWithSeventhParameter() };

    const juce::String getName() const override { return "seven"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

// The value of the one "PARAM" for `id`; NaN unless there is exactly one.
double valueOf (const juce::ValueTree& tree, const juce::String& id)
{
    int found = 0;
    double value = 0.0;
    for (const auto& child : tree)
        if (child.hasType ("PARAM") && child.getProperty ("id").toString() == id && ++found == 1)
            value = static_cast<double> (child.getProperty ("value"));
    return found == 1 ? value : std::nan ("");
}
} // namespace

TEST (LoadedState, EveryParameterOfTheLayoutIsRestoredNotJustTheSixOfToday)
{
    struct Case
    {
        const char* name;
        const char* block;
        double warmth;
    };
    const Case cases[] {
        { "stored", R"(<Parameters stateVersion="1"><PARAM id="warmth" value="7.5"/></Parameters>)", 7.5 },
        { "clamped and snapped", R"(<Parameters stateVersion="1"><PARAM id="warmth" value="12.2"/></Parameters>)", 10.0 },
        { "missing keeps the current value", R"(<Parameters stateVersion="1"/>)", 5.0 },
        { "from a newer build", R"(<Parameters stateVersion="3"><PARAM id="warmth" value="1"/></Parameters>)", 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SevenParameterProcessor processor;
        const auto xml = juce::parseXML (c.block);
        // Stops here if the block does not parse, as the pointer is dereferenced next.
        ASSERT_NE (xml, nullptr);
        const auto loaded = readLoadedState (*xml, processor.apvts);
        EXPECT_EQ (valueOf (loaded.tree, "warmth"), c.warmth);
        // No block mentions this id, yet the tree must hold exactly one entry for it, at its
        // default.
        EXPECT_EQ (valueOf (loaded.tree, "inputGain"), 0.0);
        EXPECT_EQ (loaded.future.getNumChildren(), 0) << "a parameter of the layout is never set aside";
    }
}
