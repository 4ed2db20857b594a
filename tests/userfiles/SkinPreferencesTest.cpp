/*
 * Exercises reading, writing and moving the stored skin choice against real files in scratch
 * folders. Files come from JUCE's PropertiesFile or are built as XML from the two constants below,
 * and some rows plant a FIFO, link or folder instead. Results are read back through
 * readSkinChoice, and written values through PropertiesFile too, so both must agree on the format.
 * The larger tests are tables: each row plants one situation and the loop applies the same checks.
 */
#include "tests/userfiles/ScratchFolder.h"
#include "userfiles/SkinPreferences.h"

#include <juce_data_structures/juce_data_structures.h>

#include <chrono>

namespace
{
std::string repeated (const std::string& s, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += s;
    return result;
}

const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// A valid entry holding 0. The XML rows of the damage table carry it too, so a reader that merely
// skipped the damage would return 0 and fail.
const std::string modernEntry = "<VALUE name=\"vintageSkin\" val=\"0\"/>";

// A file as JUCE's PropertiesFile writes it, in any of its storage formats.
juce::MemoryBlock writtenByJuce (juce::PropertiesFile::StorageFormat format, const juce::File& scratchFile)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = format;
    {
        juce::PropertiesFile properties (scratchFile, options);
        // JUCE stores a bool as text, false as 0, which is what the first test expects back.
        properties.setValue ("vintageSkin", false);
        properties.save();
    }
    juce::MemoryBlock bytes;
    scratchFile.loadFileAsData (bytes);
    return bytes;
}

TEST (SkinPreferences, ReadsTheChoiceFromTheFileJuceWrites)
{
    const ScratchFolder scratch;
    const auto file = scratch / "prefs.settings";
    const auto xml = writtenByJuce (juce::PropertiesFile::storeAsXML, scratch / "juce.settings");
    ASSERT_TRUE (file.replaceWithData (xml.getData(), xml.getSize()));
    EXPECT_EQ (readSkinChoice (file), "0");

    // Left is the attribute as it stands in the XML, right what must come back. Words such as "no"
    // are returned unchanged, not turned into 0 or 1. A value of 32 characters is accepted; one of
    // 33 gives no choice rather than a cut one.
    const std::pair<std::string, std::optional<juce::String>> values[] {
        { "1", "1" },
        { "true", "true" },
        { "0", "0" },
        { "no", "no" },
        { "&gt;&apos;&#10;", ">'\n" },
        { std::string (32, '7'), juce::String::repeatedString ("7", 32) },
        { std::string (33, '7'), std::nullopt },
    };
    for (const auto& [value, expected] : values)
    {
        ASSERT_TRUE (file.replaceWithText (header + "<PROPERTIES><VALUE name=\"vintageSkin\" val=\"" + value + "\"/></PROPERTIES>"));
        EXPECT_EQ (readSkinChoice (file), expected) << value;
    }
    ASSERT_TRUE (file.replaceWithText (header + "<PROPERTIES><VALUE name=\"other\" val=\"0\"/></PROPERTIES>"));
    EXPECT_EQ (readSkinChoice (file), std::nullopt);
    EXPECT_EQ (readSkinChoice (scratch / "missing.settings"), std::nullopt);
}

TEST (SkinPreferences, AWrittenChoiceReadsBackAndJuceReadsItToo)
{
    const ScratchFolder scratch;
    // The folder does not exist yet, so the first write has to create it.
    const auto file = scratch / "new folder/prefs.settings";
    // The last value survives only if escaped: a raw quote would end the attribute, < and & are
    // not allowed in it, and a parser would turn a raw newline into a space.
    for (const juce::String value : { "0", "1", ">'\n\"<&" })
    {
        ASSERT_TRUE (writeSkinChoice (file, value));
        EXPECT_EQ (readSkinChoice (file), value);
        juce::PropertiesFile properties (file, {});
        EXPECT_EQ (properties.getValue ("vintageSkin"), value);
    }
}

// The name labels failures and also becomes the file name, so it must be unique and free of
// slashes.
struct Damage
{
    const char* name;
    std::function<void (const juce::File&)> plant;
};

// Each of these hung, crashed or ran away in JUCE's PropertiesFile. Every
// one reads as no choice, at once, and the next write replaces it with a
// file of our own (a link: the link itself, never its target).
TEST (SkinPreferences, DamagedFilesGiveNoChoiceAtOnceAndAreReplacedOnTheNextWrite)
{
    const ScratchFolder scratch;
    // Holds a readable 0, so following the link would show up as a choice, and writing through it
    // would change the bytes compared at the end.
    const auto outside = scratch / "outside.settings";
    const auto outsideBytes = header + "<PROPERTIES>" + modernEntry + "</PROPERTIES>";
    ASSERT_TRUE (outside.replaceWithData (outsideBytes.data(), outsideBytes.size()));
    // The returned lambdas own a copy of the bytes because they run after the argument is gone.
    const auto text = [] (std::string bytes) { return [bytes] (const juce::File& f) { ASSERT_TRUE (f.replaceWithData (bytes.data(), bytes.size())); }; };
    const auto data = [] (juce::MemoryBlock bytes) { return [bytes] (const juce::File& f) { ASSERT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize())); }; };
    // The row with 40 levels closes every element, so only its depth sets it apart. The 200000
    // keys are well formed too, at 25 bytes each about 5 MB. In the UTF-8 row, \xc3 announces a
    // two-byte character that \x28 cannot continue.
    const Damage table[] {
        { "processing instruction before text", text (header + "<PROPERTIES><?pi x?>text" + modernEntry + "</PROPERTIES>") },
        { "nested 200000 deep", text (header + "<PROPERTIES>" + repeated ("<a>", 200'000) + modernEntry + "</PROPERTIES>") },
        { "nested deeper than any file of ours", text (header + "<PROPERTIES>" + repeated ("<a>", 40) + repeated ("</a>", 40) + modernEntry + "</PROPERTIES>") },
        { "200000 keys", text (header + "<PROPERTIES>" + repeated ("<VALUE name=\"k\" val=\"1\"/>", 200'000) + modernEntry + "</PROPERTIES>") },
        { "entity", text ("<!DOCTYPE PROPERTIES [<!ENTITY e '" + modernEntry + "'>]>" + header + "<PROPERTIES>&e;</PROPERTIES>") },
        { "binary form", data (writtenByJuce (juce::PropertiesFile::storeAsBinary, scratch / "binary.settings")) },
        { "compressed form", data (writtenByJuce (juce::PropertiesFile::storeAsCompressedBinary, scratch / "compressed.settings")) },
        { "invalid UTF-8", text (header + "<PROPERTIES name=\"\xc3\x28\">" + modernEntry + "</PROPERTIES>") },
        { "FIFO", [] (const juce::File& f) { ScratchFolder::fifo (f); } },
        { "link to a file outside", [&] (const juce::File& f) { ScratchFolder::link (f, outside); } },
        { "folder", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory()); } },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        const auto file = scratch / (juce::String (row.name) + ".settings");
        row.plant (file);

        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ (readSkinChoice (file), std::nullopt);
        EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::seconds (2));

        // Wrapped in a String because == on two char pointers would compare addresses, not text.
        if (juce::String (row.name) == "folder")
            continue; // nothing may be written where a folder stands
        EXPECT_TRUE (writeSkinChoice (file, "0"));
        EXPECT_EQ (readSkinChoice (file), "0");
    }
    EXPECT_EQ (readSkinChoice (outside), "0");
    EXPECT_EQ (outside.loadFileAsString().toStdString(), outsideBytes);
}

struct Migration
{
    const char* name;
    std::function<void (const juce::File& former)> plantFormer;
    // When true, the new place already holds 1 while the former file holds 0, so the value read
    // afterwards shows which one won.
    bool newFileExists;
    std::optional<juce::String> expectedChoice;
    bool formerRemoved;
};

// The file of earlier builds in ~/Ashgrove Plugins moves once to the
// configuration folder, so nobody loses their choice.
TEST (SkinPreferences, AFormerFileMovesOnce)
{
    const auto modern = [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText (header + "<PROPERTIES>" + modernEntry + "</PROPERTIES>")); };
    const Migration table[] {
        { "a readable choice moves", modern, false, "0", true },
        { "a damaged file is removed", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("<PROPERTIES><?pi?>")); }, false, std::nullopt, true },
        { "a FIFO is removed", [] (const juce::File& f) { ScratchFolder::fifo (f); }, false, std::nullopt, true },
        { "a newer file wins and the former stays", modern, true, "1", false },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        // Each row needs its own folder; otherwise the file moved by the first row would count as
        // the newer file in the second.
        const ScratchFolder scratch;
        const auto former = scratch / "home/Ashgrove Plugins/CorvaneModel Emberline.settings";
        const auto moved = scratch / "config/Ashgrove Plugins/CorvaneModel Emberline.settings";
        // Only the former side gets its folder here, so the move must create the configuration
        // folder itself.
        ASSERT_TRUE (former.getParentDirectory().createDirectory());
        row.plantFormer (former);
        if (row.newFileExists)
        {
            ASSERT_TRUE (writeSkinChoice (moved, "1"));
        }

        moveFormerPreferences (former, moved);

        EXPECT_EQ (readSkinChoice (moved), row.expectedChoice);
        EXPECT_EQ (ScratchFolder::isPresent (former), ! row.formerRemoved);
        EXPECT_EQ (former.getParentDirectory().exists(), ! row.formerRemoved); // the emptied visible folder goes too
    }
}

TEST (SkinPreferences, AChoiceThatCannotBeMovedStaysWhereItWas)
{
    const ScratchFolder scratch;
    const auto former = scratch / "home/Ashgrove Plugins/CorvaneModel Emberline.settings";
    ASSERT_TRUE (former.getParentDirectory().createDirectory());
    ASSERT_TRUE (former.replaceWithText (header + "<PROPERTIES>" + modernEntry + "</PROPERTIES>"));
    // With a regular file at this path no folder can be created below it, so the move cannot
    // succeed.
    ASSERT_TRUE ((scratch / "config").replaceWithText ("a file where the configuration folder belongs"));

    moveFormerPreferences (former, scratch / "config/Ashgrove Plugins/CorvaneModel Emberline.settings");

    EXPECT_EQ (readSkinChoice (former), "0");
}
} // namespace
