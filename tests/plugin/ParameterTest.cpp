/*
 * Pins what a host can see of the processor: its parameters, bus layouts, fixed answers, latency
 * and basic sound. The parameters are checked twice, against literal values written out here and
 * against the shared table the layout should mirror. The processor tests then cover bad prepare
 * arguments, processing without prepare, and the level of a sine after prepare.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

namespace
{
// One row of literal expectations, in plain units and not in the host's normalised 0 to 1. Since
// the values are not taken from the parameter table, an accidental edit of the table fails here
// even though the layout still matches it.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    float min, max, interval, defaultValue;
    const char* label;
    bool automatable;
};
} // namespace

TEST (Parameters, HostSeesExactlyTheSixInOrder)
{
    ProcessorHarness h;
    const ExpectedParameter expected[] {
        { "inputGain", "Input Gain", -40.0f, 20.0f, 0.1f, 0.0f, "dB", true },
        { "outputGain", "Output Gain", -40.0f, 20.0f, 0.1f, 0.0f, "dB", true },
        { "crossover", "Hysteresis", 0.0f, 100.0f, 0.1f, 0.0f, "%", true },
        { "preset", "Character", 0.0f, 2.0f, 1.0f, 0.0f, "", true },
        { "bypass", "Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "", true },
        { "oversampling", "Oversampling", 0.0f, 1.0f, 1.0f, 0.0f, "", false },
    };

    const auto& params = h.processor->getParameters();
    // Must stop the test on a mismatch, since the loop indexes both lists up to this count.
    ASSERT_EQ (params.size(), 6);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (expected[i].id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        // 64 is the longest name asked for; the expected names are shorter, so none is cut.
        EXPECT_EQ (p->getName (64), expected[i].name);
        EXPECT_EQ (p->getLabel(), expected[i].label);
        EXPECT_EQ (p->isAutomatable(), expected[i].automatable);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, expected[i].min);
        EXPECT_FLOAT_EQ (range.end, expected[i].max);
        EXPECT_FLOAT_EQ (range.interval, expected[i].interval);
        EXPECT_FLOAT_EQ (range.skew, 1.0f);
        // getDefaultValue is normalised, so it is converted back first: 0 dB in -40 to 20 is
        // stored as about 0.667.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), expected[i].defaultValue);
    }

    auto& oversampling = h.parameter ("oversampling");
    EXPECT_EQ (oversampling.getCurrentValueAsText(), "4x");
    // A cast to a reference throws if the parameter is not a choice, which also fails the test.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (oversampling).choices, (juce::StringArray { "4x", "Off" }));
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (h.parameter ("preset")).choices,
               (juce::StringArray { "Mode 1", "Mode 2", "Mode 3" }));
    // One decimal, in line with the 0.1 dB step.
    EXPECT_EQ (h.parameter ("inputGain").getCurrentValueAsText(), "0.0");
    // Compares addresses: the host must be handed the very parameter object that the layout
    // registered, not a second one.
    EXPECT_EQ (h.processor->getBypassParameter(), &h.parameter ("bypass"));
}

// The layout is the table's: every row, in order, with its range, default,
// unit, choices and automation.
TEST (Parameters, TheLayoutHoldsEveryRowOfTheTable)
{
    ProcessorHarness h;
    const auto& params = h.processor->getParameters();
    ASSERT_EQ (static_cast<size_t> (params.size()), corvane::parameters.size());
    for (size_t i = 0; i < corvane::parameters.size(); ++i)
    {
        const auto& row = corvane::parameters[i];
        SCOPED_TRACE (std::string (row.id));
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), corvane::toJuceString (row.id));
        EXPECT_EQ (p->getName (64), corvane::toJuceString (row.name));
        EXPECT_EQ (p->getLabel(), corvane::toJuceString (row.unit));
        EXPECT_EQ (p->isAutomatable(), row.automatable);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().start, row.minimum);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().end, row.maximum);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().interval, row.step);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p))
        {
            ASSERT_EQ (static_cast<size_t> (choice->choices.size()), row.choices.size());
            for (size_t c = 0; c < row.choices.size(); ++c)
                EXPECT_EQ (choice->choices[(int) c], corvane::toJuceString (row.choices[c]));
        }
        // Each comparison works both ways: a choice row needs a choice parameter, and any other
        // row must not have one. A row that is neither choice nor toggle has to fail both casts.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr, row.kind == corvane::ParameterKind::choice);
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, row.kind == corvane::ParameterKind::toggle);
    }
}

// A layout passes only with one or two channels and the same set on both sides. Equal sets alone
// are not enough: 5.1 to 5.1 and disabled to disabled are refused.
TEST (Processor, AcceptsOnlyMatchingMonoOrStereoLayouts)
{
    ProcessorHarness h;
    using Set = juce::AudioChannelSet;
    const struct
    {
        Set in, out;
        bool accepted;
    } cases[] {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::disabled(), Set::disabled(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (h.processor->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, FixedAnswers)
{
    ProcessorHarness h;
    auto& p = *h.processor;
    EXPECT_EQ (p.getName(), "CorvaneModel Emberline");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_FALSE (p.supportsMPE());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    // There is one program, so index 5 is out of range and must leave the current one at 0.
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "CorvaneModel Emberline");
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
}

TEST (Processor, BadPrepareArgumentsFallBackToSafeDefaults)
{
    // The bad rates need different checks: NaN makes every ordered comparison false, so it slips
    // past a test for rate <= 0, and infinity passes as positive. Each rate gets a new harness, so
    // no fallback from an earlier round can hide a failure.
    for (const double rate : { 0.0, -48000.0, std::nan (""), std::numeric_limits<double>::infinity() })
    {
        ProcessorHarness h;
        h.prepare (rate, 0);
        EXPECT_EQ (h.processor->getHostSampleRate(), 44100.0) << rate;
        // The block size of 0 passed above is raised to 1.
        EXPECT_EQ (h.processor->getHostBlockSize(), 1);
    }
}

TEST (Processor, ReportsLatencyOfTheOversamplingMode)
{
    // Left at the default mode, 4x, whose latency is 39 samples; index 1 below is "Off" and adds
    // none.
    ProcessorHarness fourTimes;
    fourTimes.prepare (48000.0, 512);
    EXPECT_EQ (fourTimes.processor->getLatencySamples(), 39);

    ProcessorHarness off;
    off.set ("oversampling", 1.0f);
    off.prepare (48000.0, 512);
    EXPECT_EQ (off.processor->getLatencySamples(), 0);
}

TEST (Processor, UnpreparedProcessorOutputsSilence)
{
    ProcessorHarness h;
    juce::AudioBuffer<float> buffer (2, 256);
    // Filled with a non-zero level, so a processor that merely returned without touching the
    // buffer would fail.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f);
    h.process (buffer);
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (Processor, PreparedProcessorPassesSoundAtAboutUnityGain)
{
    ProcessorHarness h;
    // Without oversampling there is no latency, so input and output can be measured over the same
    // index range.
    h.set ("oversampling", 1.0f);
    h.prepare (48000.0, 512);
    const int n = 48000;
    std::vector<float> sine ((size_t) n);
    for (int i = 0; i < n; ++i)
        sine[(size_t) i] = 0.05f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) i / 48000.0f);
    const auto out = h.run ({ sine, sine }, 512);
    double inSq = 0, outSq = 0;
    // Only the second half counts, which leaves the first half second for the processing to
    // settle. The 24000 samples hold 500 whole cycles of the 1 kHz sine, so no partial cycle skews
    // the sums.
    for (int i = n / 2; i < n; ++i)
    {
        inSq += sine[(size_t) i] * sine[(size_t) i];
        outSq += out[0][(size_t) i] * out[0][(size_t) i];
    }
    // Ratio of summed squares, hence 10 and not 20 times the logarithm. The 3 dB tolerance allows
    // an amplitude factor of roughly 0.71 to 1.41.
    const double gainDb = 10.0 * std::log10 (outSq / inSq);
    EXPECT_NEAR (gainDb, 0.0, 3.0);
}
