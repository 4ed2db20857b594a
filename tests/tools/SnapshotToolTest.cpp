/*
 * Gives the snapshot tool command lines and judges it by what it leaves behind: the exit code, the
 * messages, the drawn picture and the files around it. Most tests call it in this process through
 * the fixture's run(), which fills in {dir} and empties the captured streams first, then load the
 * result with picture() and count or compare pixels. The others start the built program, because
 * they depend on raw argument bytes, the environment or a separate process. In-process runs share
 * one process, so the order of runs within a test can matter: a later run shows whether an earlier
 * one left anything behind.
 */
#include "AudioFiles.h"
#include "SnapshotTool.h"
#include "editor/PluginEditor.h"

#include <juce_graphics/juce_graphics.h>

#include "tests/tools/ToolTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The scope's plot in design units: the scope's rectangle less the room for
// its axis letters.
const juce::Rectangle<float> scopePlot { 6.0f + 36.0f, 244.0f + 34.0f, 588.0f - 72.0f, 350.0f - 68.0f };

// The tool as its main runs it.
struct SnapshotToolRunner
{
    // The fixture calls this through the type, without an object, and passes its own streams, so
    // whatever the tool prints is there for the test to read afterwards.
    static int run (const std::vector<juce::String>& args, std::ostream& out, std::ostream& err)
    {
        return runSnapshotTool (args, out, err);
    }
};

struct SnapshotToolTest : ToolTestFixture<SnapshotToolRunner>
{
    // A file that is missing or cannot be decoded gives a null image with a width and height of 0.
    juce::Image picture (const juce::String& name) { return juce::ImageFileFormat::loadFrom (folder.getChildFile (name)); }
};

// Pixels of the scope's trace colours (orange: red well above blue) inside
// the plot.
int tracePixels (const juce::Image& image)
{
    // The plot is given for a panel 600 units wide, so a picture 1200 pixels wide has a factor of
    // 2, whether that came from the size or the scale.
    const float toPixels = static_cast<float> (image.getWidth()) / 600.0f;
    // At 600 pixels the plot runs from 42 to 558 across and 278 to 560 down; taking 2 pixels off
    // each side keeps its edges out of the count.
    const auto plot = (scopePlot * toPixels).toNearestInt().reduced (2);
    int count = 0;
    for (int y = plot.getY(); y < plot.getBottom(); ++y)
        for (int x = plot.getX(); x < plot.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // The channels are bytes but the sum is an int, so a blue of 250 gives 310 and does
            // not wrap. White and grey have equal red and blue and are never counted.
            count += c.getRed() > c.getBlue() + 60 ? 1 : 0;
        }
    return count;
}

TEST_F (SnapshotToolTest, DrawsTheOpenEditorAtEverySizeAndScale)
{
    const struct
    {
        // The picture's side is the product of the two: 600 at scale 2 and 1200 at scale 1 both
        // give 1200 pixels, reached by different options.
        int size, scale;
    } cases[] = { { 450, 1 }, { 600, 1 }, { 600, 2 }, { 1200, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.size) + " at scale " + juce::String (c.scale));
        ASSERT_EQ (run ({ "-o", "{dir}/editor.png", "--skin", "modern", "--size", juce::String (c.size), "--scale", juce::String (c.scale) }), 0)
            << err.str();
        const auto image = picture ("editor.png");
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.size * c.scale);
        EXPECT_EQ (image.getHeight(), c.size * c.scale);

        // Not blank and not still under the black cover an editor opens with:
        // the panel's text and controls are drawn in light colours.
        int light = 0;
        // Every second pixel in both directions is enough: at 450 pixels that is 225 by 225, or
        // 50,625 samples, of which more than 100 must be light.
        for (int y = 0; y < image.getHeight(); y += 2)
            for (int x = 0; x < image.getWidth(); x += 2)
                light += image.getPixelAt (x, y).getBrightness() > 0.6f ? 1 : 0;
        EXPECT_GT (light, 100);
    }
}

// The quiet run is the control. Both runs use the same skin, and the first must show no
// trace-coloured pixel at all, so those in the second can only come from the audio.
TEST_F (SnapshotToolTest, AudioPutsALiveLoopOnTheScope)
{
    ASSERT_EQ (run ({ "-o", "{dir}/quiet.png", "--skin", "modern" }), 0) << err.str();
    ASSERT_EQ (run ({ "-o", "{dir}/live.png", "--skin", "modern", "--audio", "demo" }), 0) << err.str();
    EXPECT_EQ (tracePixels (picture ("quiet.png")), 0);
    EXPECT_GT (tracePixels (picture ("live.png")), 500);
}

TEST_F (SnapshotToolTest, SkinAndParametersChangeThePicture)
{
    ASSERT_EQ (run ({ "-o", "{dir}/modern.png", "--skin", "modern" }), 0) << err.str();
    ASSERT_EQ (run ({ "-o", "{dir}/vintage.png", "--skin", "vintage" }), 0) << err.str();
    // One run takes --param more than once, and the picture is compared with the modern one, so
    // the skin plays no part in the difference.
    ASSERT_EQ (run ({ "-o", "{dir}/hot.png", "--skin", "modern", "--param", "inputGain=6", "--param", "preset=1" }), 0) << err.str();

    // Walks the area of the first picture only. A pixel outside the second one reads as
    // transparent, so a smaller second picture would count as different there.
    const auto differingPixels = [] (const juce::Image& a, const juce::Image& b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return n;
    };
    const auto modern = picture ("modern.png");
    // A quarter of a 600 by 600 picture is 90,000 pixels, so a new skin has to change the panel
    // broadly, while the two parameters need to change only a little over 50 pixels.
    EXPECT_GT (differingPixels (modern, picture ("vintage.png")), 600 * 600 / 4);
    EXPECT_GT (differingPixels (modern, picture ("hot.png")), 50);
}

TEST_F (SnapshotToolTest, DrawsTheFeedbackCardUpInEitherSkinAndOnlyWhenAsked)
{
    // The mean lies between 0 for black and 1 for full brightness. The area must not be empty,
    // since the sum is divided by its number of pixels.
    const auto meanBrightness = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        float sum = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                sum += image.getPixelAt (x, y).getBrightness();
        return sum / static_cast<float> (area.getWidth() * area.getHeight());
    };
    // A spot in the card's empty text field, and the panel's top band, which
    // the card dims.
    const juce::Point<int> inField { 480, 380 };
    const juce::Rectangle<int> topBand { 0, 0, 600, 100 };
    const juce::Colour fieldColour { 0xff1c1a18 };

    for (const juce::String skin : { "modern", "vintage" })
    {
        SCOPED_TRACE (skin);
        // The run with the card comes before the plain one on purpose: in the other order, a card
        // that stayed up in this process would not show in the plain picture.
        ASSERT_EQ (run ({ "-o", "{dir}/card.png", "--skin", skin, "--feedback-card" }), 0) << err.str();
        ASSERT_EQ (run ({ "-o", "{dir}/plain.png", "--skin", skin }), 0) << err.str();
        const auto card = picture ("card.png");
        const auto plain = picture ("plain.png");

        EXPECT_EQ (card.getPixelAt (inField.x, inField.y), fieldColour);
        EXPECT_NE (plain.getPixelAt (inField.x, inField.y), fieldColour) << "no card left over from the run before";
        // The dimmed band may keep at most 30 percent of its brightness, plus 0.01 so that a band
        // that is dark to begin with still has some room. A plain mean of 0.5 allows just under
        // 0.16.
        EXPECT_LT (meanBrightness (card, topBand), 0.3f * meanBrightness (plain, topBand) + 0.01f);
    }
}

TEST_F (SnapshotToolTest, NeverChangesTheUsersSkinChoice)
{
    // The user's own preferences say Vintage.
    PluginEditor::setPreferencesFile ({});
    PluginEditor::storeSkinChoice (SkinId::vintage);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // The file is searched for rather than named, hidden folders included. The test therefore
    // needs a home folder with no other settings file in it, or the count of one below fails.
    const auto settings = home.findChildFiles (juce::File::findFiles, true, "*.settings");
    ASSERT_EQ (settings.size(), 1);
    const auto before = settings[0].loadFileAsString();

    ASSERT_EQ (run ({ "-o", "{dir}/modern.png", "--skin", "modern" }), 0) << err.str();
    EXPECT_EQ (settings[0].loadFileAsString(), before);

    // Told to use a preferences file, it stores the asked skin there.
    const auto own = folder.getChildFile ("own.settings");
    // The same skin is asked for again, but now with a file to keep it in, so the choice must
    // appear there while the user's file still reads as before.
    ASSERT_EQ (run ({ "-o", "{dir}/modern.png", "--skin", "modern", "--prefs", own.getFullPathName() }), 0) << err.str();
    EXPECT_TRUE (own.existsAsFile());
    EXPECT_EQ (settings[0].loadFileAsString(), before);
    // The home folder outlives this test, unlike the fixture's folder, so the stored choice has to
    // be removed by hand.
    settings[0].deleteFile();
}

TEST_F (SnapshotToolTest, PrefsWritesOnlyAPreferencesFileOrANewPath)
{
    const auto notes = folder.getChildFile ("notes.txt");
    notes.replaceWithText ("my notes");
    const auto emptyFile = folder.getChildFile ("empty.settings");
    emptyFile.create();
    ASSERT_TRUE (folder.getChildFile ("dir.settings").createDirectory());
    // JUCE's parser hangs on the first and overflows its stack on the second.
    folder.getChildFile ("instruction.settings").replaceWithText ("<PROPERTIES><?pi x?>text</PROPERTIES>");
    // That is 900,000 characters of opening tags with none closed. The tool has to turn the file
    // down before JUCE's parser gets it, or the test process itself would go down.
    folder.getChildFile ("deep.settings").replaceWithText ("<PROPERTIES>" + juce::String::repeatedString ("<a>", 300'000));

    const struct
    {
        const char* prefs;
        const char* says;
    } refused[] = {
        { "notes.txt", "is not a preferences file" },
        { "empty.settings", "is not a preferences file" },
        { "dir.settings", "is a directory" },
        { "instruction.settings", "is not a preferences file" },
        { "deep.settings", "is not a preferences file" },
    };
    // These are refused with 1, not the 2 of a malformed command line, because the option is well
    // formed and only the file it names is wrong. No picture may be left either.
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.prefs);
        EXPECT_EQ (run ({ "-o", "{dir}/x.png", "--skin", "modern", "--prefs", "{dir}/" + juce::String (c.prefs) }), 1);
        EXPECT_NE (err.str().find (c.says), std::string::npos) << err.str();
        EXPECT_FALSE (folder.getChildFile ("x.png").exists());
    }
    // A refusal must also leave the refused file as it was: the notes keep their text and the
    // empty file is not filled with preferences.
    EXPECT_EQ (notes.loadFileAsString(), "my notes");
    EXPECT_EQ (emptyFile.getSize(), 0);

    // A new path becomes a preferences file, which later runs may then change.
    const auto prefs = folder.getChildFile ("new.settings");
    ASSERT_EQ (run ({ "-o", "{dir}/x.png", "--skin", "modern", "--prefs", prefs.getFullPathName() }), 0) << err.str();
    const auto modern = prefs.loadFileAsString();
    // This run has to accept the file the first one wrote. The changed text then shows that the
    // new skin was really stored, not just tolerated.
    ASSERT_EQ (run ({ "-o", "{dir}/x.png", "--skin", "vintage", "--prefs", prefs.getFullPathName() }), 0) << err.str();
    EXPECT_NE (prefs.loadFileAsString(), modern);
}

// -o never names what the run reads, under any spelling of the path; the
// check is the render tool's own.
TEST_F (SnapshotToolTest, TheOutputNeverReplacesTheAudioOrThePreferences)
{
    juce::String error;
    AudioClip clip;
    clip.samples.setSize (1, 4800);
    // setSize does not promise any contents for new samples, so they are set to silence before
    // they are written.
    clip.samples.clear();
    ASSERT_TRUE (writeWavFile (folder.getChildFile ("in.wav"), clip, false, error)) << error;
    // A real run makes the preferences file, so the cases below meet one that the tool accepts and
    // can only be refused for the clash with the output.
    ASSERT_EQ (run ({ "-o", "{dir}/x.png", "--skin", "modern", "--prefs", "{dir}/my.settings" }), 0) << err.str();
    ASSERT_TRUE (folder.getChildFile ("sub").createDirectory());
    // The file the call is made on is the target and the argument is the link, so sub/link.wav
    // leads to in.wav.
    ASSERT_TRUE (folder.getChildFile ("in.wav").createSymbolicLink (folder.getChildFile ("sub/link.wav"), false));
    // A hard link is a second name for the same file, with no link to follow. Comparing resolved
    // paths would not reveal it; only the identity of the file does.
    ASSERT_EQ (::link (folder.getChildFile ("my.settings").getFullPathName().toRawUTF8(),
                       folder.getChildFile ("hard.settings").getFullPathName().toRawUTF8()),
               0);
    folder.getChildFile ("x.png").deleteFile();
    const auto audio = folder.getChildFile ("in.wav").loadFileAsString();
    const auto prefs = folder.getChildFile ("my.settings").loadFileAsString();

    // In the last case neither name exists yet, so there is no file to compare and the two
    // spellings must be recognised as one path, with sub/.. taken out.
    const struct
    {
        std::vector<juce::String> args;
        const char* says;
    } cases[] = {
        { { "-o", "{dir}/in.wav", "--audio", "{dir}/in.wav" }, "the output (-o) would overwrite the audio file (--audio)" },
        { { "-o", "{dir}/sub/link.wav", "--audio", "{dir}/in.wav" }, "would overwrite the audio file (--audio)" },
        { { "-o", "{dir}/in.wav", "--audio", "{dir}/sub/../in.wav" }, "would overwrite the audio file (--audio)" },
        { { "-o", "{dir}/my.settings", "--prefs", "{dir}/my.settings" }, "would overwrite the preferences file (--prefs)" },
        { { "-o", "{dir}/hard.settings", "--prefs", "{dir}/my.settings" }, "would overwrite the preferences file (--prefs)" },
        { { "-o", "{dir}/new.settings", "--prefs", "{dir}/sub/../new.settings" }, "would overwrite the preferences file (--prefs)" },
    };
    // The inputs are compared again after each case, so a case that damages one is reported under
    // its own trace. new.settings must stay absent, which shows the refusal comes before
    // preferences are stored.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.says);
        EXPECT_EQ (run (c.args), 1);
        EXPECT_NE (err.str().find (c.says), std::string::npos) << err.str();
        EXPECT_EQ (folder.getChildFile ("in.wav").loadFileAsString(), audio);
        EXPECT_EQ (folder.getChildFile ("my.settings").loadFileAsString(), prefs);
        EXPECT_FALSE (folder.getChildFile ("new.settings").exists());
    }
}

TEST_F (SnapshotToolTest, ArgumentsThatAreNotUtf8AreRefusedWithAMessage)
{
    juce::ChildProcess tool;
    const auto name = folder.getFullPathName() + "/x.png";
    // juce::ChildProcess would take the name as text; a shell passes the bytes.
    const auto script = "exec '" + juce::String (EMBERLINE_SNAPSHOT_PROGRAM) + "' -o \"$(printf '" + name + "\\351')\" 2>&1";
    // printf turns the octal 351 into the single byte E9, which opens a three-byte UTF-8 sequence
    // that never continues. exec replaces the shell with the tool, so the exit code is the tool's
    // own, and its errors are joined to the output read here.
    ASSERT_TRUE (tool.start (juce::StringArray { "/bin/sh", "-c", script }));
    // Reading to the end comes before waiting: a child that fills the pipe would otherwise block
    // while this process waits for it to finish.
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    EXPECT_EQ (tool.getExitCode(), 2u) << output;
    EXPECT_TRUE (output.contains ("x.png\\xe9\") is not valid UTF-8")) << output;
    EXPECT_TRUE (folder.findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST_F (SnapshotToolTest, RejectsUnusableArgumentsWithAClearMessage)
{
    const struct
    {
        std::vector<juce::String> args;
        int exitCode;
        const char* says;
    } cases[] = {
        { {}, 2, "no output file" },
        { { "-o" }, 2, "-o needs a value" },
        { { "-o", "{dir}/x.png", "--size", "300" }, 2, "450 to 1200" },
        { { "-o", "{dir}/x.png", "--size", "600.5" }, 2, "whole number" },
        { { "-o", "{dir}/x.png", "--scale", "3" }, 2, "1 or 2" },
        { { "-o", "{dir}/x.png", "--skin", "retro" }, 2, "modern or vintage" },
        { { "-o", "{dir}/x.png", "--param", "inputGain" }, 2, "ID=VALUE" },
        { { "-o", "{dir}/x.png", "--param", "inputGain=loud" }, 2, "ID=VALUE" },
        { { "-o", "{dir}/x.png", "--param", "volume=3" }, 2, "no parameter \"volume\"" },
        { { "-o", "{dir}/x.png", "--param", "inputGain=99" }, 2, "inputGain takes values from" },
        { { "-o", "{dir}/x.png", "--param", "preset=1.5" }, 2, "whole numbers" },
        { { "-o", "{dir}/x.png", "--colour", "red" }, 2, "unknown option --colour" },
        { { "-o", "{dir}/x.png", "extra" }, 2, "unexpected argument" },
        { { "-o", "{dir}/x.png", "--audio", "{dir}/missing.wav" }, 1, "missing.wav" },
        { { "-o", "{dir}/no/such/folder/x.png" }, 1, "output folder does not exist" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.says);
        EXPECT_EQ (run (c.args), c.exitCode);
        EXPECT_NE (err.str().find (c.says), std::string::npos) << err.str();
        EXPECT_FALSE (folder.getChildFile ("x.png").exists());
    }
    // Help needs no output file, counts as success and goes to the normal output rather than to
    // the errors.
    EXPECT_EQ (run ({ "--help" }), 0);
    EXPECT_NE (out.str().find ("--audio demo|FILE"), std::string::npos);
}

TEST_F (SnapshotToolTest, TheProgramRunsWithoutADisplayAndLeavesTheHomeFolderAlone)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Entries are counted at every depth, hidden ones included, so a new file or folder anywhere
    // under the home shows up.
    const auto filesBefore = home.findChildFiles (juce::File::findFilesAndDirectories, true).size();
    ::unsetenv ("DISPLAY");
    ::unsetenv ("WAYLAND_DISPLAY");

    // The child inherits this process's environment, so the display variables have to be gone
    // before it starts. They stay unset for whatever runs later in this process.
    juce::ChildProcess tool;
    const auto png = folder.getChildFile ("from-program.png");
    ASSERT_TRUE (tool.start (juce::StringArray { EMBERLINE_SNAPSHOT_PROGRAM, "-o", png.getFullPathName(), "--size", "450" }));
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    EXPECT_EQ (tool.getExitCode(), 0u) << output;
    const auto image = juce::ImageFileFormat::loadFrom (png);
    EXPECT_EQ (image.getWidth(), 450);
    EXPECT_EQ (image.getHeight(), 450);

    // The editor's first-run note and preferences went to the tool's own
    // temporary home, not this one.
    EXPECT_EQ (home.findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore);
}
TEST_F (SnapshotToolTest, TheTemporaryHomeOfAKilledRunIsRemovedByTheNext)
{
    // A process that is gone, as a killed run is.
    const pid_t gone = fork();
    ASSERT_GE (gone, 0);
    if (gone == 0)
        _exit (0);
    // Until it is waited for, an exited child still holds its process number and would look alive
    // to a check by number. Only after this does the number belong to no process.
    ASSERT_EQ (waitpid (gone, nullptr, 0), gone);

    // The process number in the folder's name is what ties a home to its run, for example 4321 in
    // emberline-home-4321-test17. EXPECT is used since ASSERT cannot stand in a function that
    // returns a value.
    const auto makeHome = [] (pid_t pid) {
        const juce::File home ("/tmp/emberline-home-" + juce::String (pid) + "-test" + juce::String (juce::Random::getSystemRandom().nextInt (1000000)));
        EXPECT_TRUE (home.getChildFile (".config/left-behind").create().wasOk());
        return home;
    };
    // Both homes are made alike and differ only in the process number, so that alone can explain
    // why one is removed and the other kept.
    const auto abandoned = makeHome (gone);
    const auto live = makeHome (getpid()); // a run still going: this one

    juce::ChildProcess tool;
    ASSERT_TRUE (tool.start (juce::StringArray { EMBERLINE_SNAPSHOT_PROGRAM, "-o", folder.getChildFile ("x.png").getFullPathName(), "--size", "450" }));
    const auto output = tool.readAllProcessOutput();
    ASSERT_TRUE (tool.waitForProcessToFinish (60000));
    EXPECT_EQ (tool.getExitCode(), 0u) << output;

    EXPECT_FALSE (abandoned.exists());
    EXPECT_TRUE (live.getChildFile (".config/left-behind").existsAsFile());
    // The owner of this home is the test process, still running, so the test removes it itself.
    // The line after it has work to do only if the tool left the abandoned one.
    live.deleteRecursively();
    abandoned.deleteRecursively();
}
} // namespace
