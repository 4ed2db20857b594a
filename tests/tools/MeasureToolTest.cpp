/*
 * Runs the measuring tool inside the test process and checks its exit codes, its messages and the
 * files it leaves. Arguments pass from the fixture through MeasureToolRunner to runMeasureTool,
 * which measures the real processor. The tests then compare the captured output and error text
 * with the contents of the test folder. They cover refused options, the help text, a complete
 * small run and the protection of an existing result.
 */
#include "MeasureTool.h"
#include "ProcessorSystem.h"
#include "tests/tools/ToolTestFixture.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
// Adapter that gives the shared tool fixture a run function of the form it is instantiated with;
// it holds no state.
struct MeasureToolRunner
{
    static int run (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err)
    {
        return runMeasureTool (args, out, err, false, runProcessor);
    }
};

using MeasureToolTest = ToolTestFixture<MeasureToolRunner>;

// A small run through the real processor: one character, one level of the
// response, one THD frequency.
const std::vector<juce::String> smallRun { "--character", "2", "--hysteresis", "0", "--level", "-40", "--frequencies", "1000" };

// Takes args by value, so the shared smallRun stays unchanged and each test extends its own copy.
std::vector<juce::String> with (std::vector<juce::String> args, std::initializer_list<juce::String> more)
{
    args.insert (args.end(), more);
    return args;
}

// Text without a line break comes back whole, and a file that cannot be read gives an empty
// string, which then fails the comparison with a header.
juce::String firstLine (const juce::File& file)
{
    return file.loadFileAsString().upToFirstOccurrenceOf ("\n", false, false);
}
} // namespace

// In these cases exit code 2 goes with a command line that cannot be used, and 1 with an output
// path that the file system rules out.
TEST_F (MeasureToolTest, UnusableOptionsAreRefusedWithMessagesAndNothingIsWritten)
{
    // Serves two purposes: it is the output path that is not a folder, and it is the one entry the
    // folder may still hold after each case.
    ASSERT_TRUE (folder.getChildFile ("file.txt").replaceWithText ("x"));
    const struct
    {
        std::vector<juce::String> args;
        int exitCode;
        // Only a part of the error text, because the full message can also contain the folder's
        // path, which differs from run to run.
        const char* message;
    } cases[] {
        { { "--character", "4", "-o", "{dir}/m" }, 2, "--character expects 1, 2, 3 or all, got \"4\"" },
        { { "--character", "1,,2", "-o", "{dir}/m" }, 2, "--character expects 1, 2, 3 or all, got \"\"" },
        { { "--sample-rate", "22050", "-o", "{dir}/m" }, 2, "--sample-rate expects a number from 44100 to 192000 Hz, got \"22050\"" },
        { { "--sample-rate", "4.8e4", "-o", "{dir}/m" }, 2, "--sample-rate expects a number from 44100 to 192000 Hz, got \"4.8e4\"" },
        { { "--sample-rate", "inf", "-o", "{dir}/m" }, 2, "--sample-rate expects a number from 44100 to 192000 Hz, got \"inf\"" },
        { { "--oversampling", "2x", "-o", "{dir}/m" }, 2, "--oversampling expects 4x or off, got \"2x\"" },
        { { "--hysteresis", "50,abc", "-o", "{dir}/m" }, 2, "--hysteresis expects a number from 0 to 100 %, got \"abc\"" },
        { { "--level", "-70", "-o", "{dir}/m" }, 2, "--level expects a number from -60 to 12 dBFS, got \"-70\"" },
        { { "--level", "1,2,3,4,5,6,7,8,9", "-o", "{dir}/m" }, 2, "--level takes at most 8 values, got 9" },
        { { "--frequencies", "30000", "-o", "{dir}/m" }, 2, "--frequencies expects frequencies up to 0.45 x the sample rate (21600 Hz), got 30000" },
        { { "--frequencies", "5", "-o", "{dir}/m" }, 2, "--frequencies expects a number from 10 to 86400 Hz, got \"5\"" },
        { { "--bogus", "-o", "{dir}/m" }, 2, "unknown option --bogus (see --help)" },
        { { "somewhere" }, 2, "unexpected argument \"somewhere\": the output folder goes after -o" },
        { { "--character", "1" }, 2, "no output folder given: add -o FOLDER" },
        { { "--character", "1", "-o" }, 2, "-o needs a value (see --help)" },
        { { "-o", "{dir}/file.txt" }, 1, "file.txt, which is not a folder" },
        { { "-o", "{dir}/missing/deeper" }, 1, "missing does not exist: make it first" },
    };
    // Some cases differ in which check they reach. A frequency of 5 fails the fixed range from 10
    // to 86400 Hz, while 30000 lies within it and fails the limit tied to the sample rate, 0.45 x
    // 48000 = 21600 Hz. "4.8e4" would be 48000, a rate within range, but is refused for its
    // notation.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        EXPECT_EQ (run (c.args), c.exitCode);
        EXPECT_NE (err.str().find (c.message), std::string::npos) << err.str();
        // With start position 0, rfind can match only at the very beginning, so this checks the
        // prefix of the message.
        EXPECT_EQ (err.str().rfind ("emberline-measure: ", 0), 0u) << err.str();
        // Counts folders as well as files, so an output folder created before the refusal would
        // show too.
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
}

TEST_F (MeasureToolTest, HelpListsEveryOption)
{
    ASSERT_EQ (run ({ "--help" }), 0);
    for (const char* option : { "--character", "--oversampling", "--hysteresis", "--sample-rate", "--level", "--frequencies", "-o, --output", "--json",
                                "--force", "--help" })
        EXPECT_NE (out.str().find (option), std::string::npos) << option;
}

// Uses smallRun to keep the run short. The expected row counts belong to those options and to the
// defaults of the ones it leaves out, so a change to either changes them.
TEST_F (MeasureToolTest, ARunWritesEveryTableAndPlotAndASummary)
{
    ASSERT_EQ (run (with (smallRun, { "-o", "{dir}/m", "--json" })), 0) << err.str();
    const auto m = folder.getChildFile ("m");
    const struct
    {
        const char* name;
        const char* header;
        // Data rows without the header line; latency.csv has one because a single character is
        // measured in a single oversampling mode.
        int rows;
    } tables[] {
        { "response.csv", "character,name,oversampling,hysteresis_percent,level_dBFS,frequency_Hz,gain_dB,phase_deg", 68 },
        { "thd.csv", "character,name,oversampling,hysteresis_percent,frequency_Hz,level_dBFS,thd_dB,thd_percent,h2_dBc,h3_dBc,h4_dBc,h5_dBc,h6_dBc,h7_dBc,h8_dBc,h9_dBc", 53 },
        { "latency.csv", "character,name,oversampling,reported_latency_samples,measured_delay_samples,gain_1kHz_dB,level_dBFS", 1 },
    };
    for (const auto& t : tables)
    {
        SCOPED_TRACE (t.name);
        EXPECT_EQ (firstLine (m.getChildFile (t.name)), t.header);
        juce::StringArray lines;
        m.getChildFile (t.name).readLines (lines);
        // Drops the empty entry that a final line break may leave, which would otherwise count as
        // a row.
        lines.removeEmptyStrings();
        EXPECT_EQ (lines.size(), t.rows + 1);
        EXPECT_TRUE (lines[1].startsWith ("2,Neve LI1166 Output,4x,")) << lines[1];
    }
    // Checked apart from the other tables because only its header is fixed here, not its number of
    // rows.
    EXPECT_EQ (firstLine (m.getChildFile ("aliasing.csv")), "character,name,oversampling,tone_Hz,tone_dBFS,harmonic_order,component_Hz,component_dBc");

    for (const char* picture : { "response.png", "response-phase.png", "thd-1000Hz.png", "harmonics-neve-1000Hz.png", "aliasing-neve.png" })
    {
        // A missing or unreadable picture loads as a null image of width 0, so the size checks
        // also prove that the file exists and decodes.
        const auto image = juce::ImageFileFormat::loadFrom (m.getChildFile (picture));
        EXPECT_EQ (image.getWidth(), 960) << picture;
        EXPECT_EQ (image.getHeight(), 720) << picture;
    }
    // Four tables and five pictures make nine.
    EXPECT_EQ (m.getNumberOfChildFiles (juce::File::findFiles), 9); // and no temporary file left

    // With --json the standard output has to start with the JSON itself; plain text ahead of it
    // would make the parse fail.
    const auto summary = juce::JSON::parse (juce::String (out.str()));
    ASSERT_TRUE (summary.isObject()) << out.str();
    EXPECT_EQ ((double) summary["sample_rate_Hz"], 48000.0);
    const auto* characters = summary["characters"].getArray();
    ASSERT_TRUE (characters != nullptr && characters->size() == 1);
    const auto& neve = characters->getReference (0);
    EXPECT_EQ ((int) neve["character"], 2);
    EXPECT_EQ ((int) neve["reported_latency_samples"], 39);
    // The measured delay is a fraction of samples, so it may lie up to half a sample from the
    // reported 39.
    EXPECT_NEAR ((double) neve["measured_delay_samples"], 39.0, 0.5);
    // Present although the run uses 4x, so the aliasing without oversampling is part of the
    // summary in this mode too.
    EXPECT_TRUE (neve["aliasing_off"].isObject());
    EXPECT_EQ (summary["files"].getArray()->size(), 9);
}

TEST_F (MeasureToolTest, AWriteProtectedResultIsReplacedOnlyWithForce)
{
    const auto m = folder.getChildFile ("m");
    ASSERT_TRUE (m.createDirectory());
    const auto kept = m.getChildFile ("latency.csv");
    ASSERT_TRUE (kept.replaceWithText ("mine"));
    // Read-only for everyone, the owner included; this is the state the tool has to notice before
    // it replaces the file.
    ASSERT_EQ (chmod (kept.getFullPathName().toRawUTF8(), 0444), 0);
    const auto args = with (smallRun, { "-o", "{dir}/m" });
    EXPECT_EQ (run (args), 1);
    EXPECT_NE (err.str().find ("latency.csv is write-protected: add --force"), std::string::npos) << err.str();
    EXPECT_EQ (kept.loadFileAsString(), "mine");
    // Only the protected file is there: the refusal comes before any other table or picture is
    // left in the folder, so old and new results are not mixed.
    EXPECT_EQ (m.getNumberOfChildFiles (juce::File::findFiles), 1);

    // Same arguments and same folder, so --force alone accounts for the different outcome.
    ASSERT_EQ (run (with (args, { "--force" })), 0) << err.str();
    EXPECT_TRUE (kept.loadFileAsString().startsWith ("character,"));
}
