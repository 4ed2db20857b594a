#include "userfiles/SettingsFileCheck.h"
#include "tests/support/DamagedSettings.h"
#include "tests/support/DamagedStates.h"
#include "tests/support/FileBytes.h"
#include "tests/userfiles/ScratchFolder.h"
#include "userfiles/BoundedStateXml.h"
#include "userfiles/PropertiesFileCheck.h"

#include <juce_data_structures/juce_data_structures.h>

#include <filesystem>

namespace
{
const char* const goodSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<PROPERTIES>\n  <VALUE name=\"filterState\" val=\"VC2!abc\"/>\n</PROPERTIES>\n";

bool put (const juce::File& file, const juce::String& text)
{
    return file.replaceWithText (text, false, false, "\n");
}

// JUCE's options for a settings file "app.settings" in `folder`.
juce::PropertiesFile::Options settingsOptions (const juce::File& folder, juce::PropertiesFile::StorageFormat format)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "app";
    options.filenameSuffix = ".settings";
    options.folderName = folder.getFullPathName();
    options.storageFormat = format;
    return options;
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString()))
        names.add (entry.path().filename().string());
    names.sort (false);
    return names;
}

TEST (SettingsFileCheck, LeavesAGoodOrMissingFileAlone)
{
    const ScratchFolder scratch;
    const auto settings = scratch / "app.settings";

    EXPECT_EQ (setAsideUnreadableSettings (settings), juce::File());
    EXPECT_EQ (setAsideUnreadableSettings ({}), juce::File());

    ASSERT_TRUE (put (settings, goodSettings));
    EXPECT_EQ (setAsideUnreadableSettings (settings), juce::File());
    EXPECT_EQ (settings.loadFileAsString(), goodSettings);
}

// Each of these would have been followed, waited on, read whole or parsed
// into a deep recursion by the reader that comes next. Each is kept, under
// a new name, exactly as it was.
TEST (SettingsFileCheck, SetsAsideWhatCannotBeReadSafelyAndKeepsIt)
{
    const ScratchFolder scratch;
    const auto outside = scratch / "outside";
    ASSERT_TRUE (put (outside, goodSettings));

    const auto deep = juce::String ("<PROPERTIES>") + juce::String::repeatedString ("<a>", 100000) + "</PROPERTIES>";
    const std::function<void (const juce::File&)> makers[] = {
        [&] (const juce::File& f) { ScratchFolder::link (f, outside); },
        [&] (const juce::File& f) { ScratchFolder::link (f, scratch / "nowhere"); },
        [] (const juce::File& f) { ScratchFolder::fifo (f); },
        [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory().wasOk()); },
        [&] (const juce::File& f) { ASSERT_TRUE (put (f, deep)); },
        [] (const juce::File& f)
        {
            ASSERT_TRUE (put (f, "<PROPERTIES/>"));
            std::filesystem::resize_file (f.getFullPathName().toStdString(), maxSettingsBytes + 1);
        },
        [] (const juce::File& f) { ASSERT_TRUE (put (f, "<!DOCTYPE x [<!ENTITY a \"b\">]><PROPERTIES/>")); },
    };

    for (size_t i = 0; i < std::size (makers); ++i)
    {
        const auto folder = scratch / juce::String (static_cast<int> (i));
        ASSERT_TRUE (folder.createDirectory().wasOk());
        const auto settings = folder.getChildFile ("app.settings");
        makers[i] (settings);

        const auto aside = setAsideUnreadableSettings (settings);

        SCOPED_TRACE (static_cast<int> (i));
        EXPECT_FALSE (ScratchFolder::isPresent (settings));
        EXPECT_TRUE (ScratchFolder::isPresent (aside));
        EXPECT_TRUE (aside.getFileName().startsWith ("app.settings.unreadable-"));
        EXPECT_EQ (namesIn (folder), juce::StringArray (aside.getFileName()));
    }

    EXPECT_EQ (outside.loadFileAsString(), goodSettings);
}

TEST (SettingsFileCheck, NeverReplacesAnEarlierSetAsideFile)
{
    const ScratchFolder scratch;
    const auto settings = scratch / "app.settings";

    juce::StringArray asides;
    for (int run = 0; run < 3; ++run)
    {
        ASSERT_TRUE (put (settings, "<!DOCTYPE run" + juce::String (run) + ">"));
        asides.add (setAsideUnreadableSettings (settings).getFileName());
    }

    asides.sort (false);
    EXPECT_EQ (namesIn (scratch.get()), asides);
    EXPECT_EQ (asides.size(), 3);
}
// JUCE's compressed layout: "CPRP", then the binary layout through zlib.
std::string compressedSettings (const std::string& binary)
{
    juce::MemoryOutputStream out;
    out.write ("CPRP", 4);
    {
        juce::GZIPCompressorOutputStream zlib (out);
        zlib.write (binary.data() + 4, binary.size() - 4);
    }
    return { static_cast<const char*> (out.getData()), out.getDataSize() };
}

// A file JUCE itself writes in each of its layouts, with values of every
// kind the Standalone keeps, stays where it is.
TEST (SettingsFileCheck, LeavesSettingsAsJuceWritesThemInEachLayoutAlone)
{
    using Format = juce::PropertiesFile::StorageFormat;
    for (const auto format : { Format::storeAsXML, Format::storeAsBinary, Format::storeAsCompressedBinary })
    {
        SCOPED_TRACE (static_cast<int> (format));
        const ScratchFolder scratch;
        const auto options = settingsOptions (scratch.get(), format);
        const auto settings = options.getDefaultFile();
        {
            juce::PropertiesFile file (options);
            juce::XmlElement setup ("DEVICESETUP");
            setup.setAttribute ("deviceType", "ALSA");
            setup.setAttribute ("audioOutputDeviceName", juce::String::fromUTF8 ("caf\xc3\xa9 <out> & more"));
            file.setValue ("audioSetup", &setup);
            file.setValue ("filterState", rawStateBlock ("<Parameters stateVersion=\"1\"/>").toBase64Encoding());
            file.setValue ("lastStateFile", "/home/someone/R&B <take 2>.xml");
            file.setValue ("shouldMuteInput", true);
            ASSERT_TRUE (file.save());
        }
        const auto before = testsupport::bytesOf (settings);
        ASSERT_FALSE (before.empty());

        EXPECT_TRUE (isSafePropertiesFile (before));
        EXPECT_EQ (setAsideUnreadableSettings (settings), juce::File());
        EXPECT_EQ (testsupport::bytesOf (settings), before);
    }
}

// Files that pass as files, but hold a value JUCE would parse or decode into
// a hang, a crash or an abort: set aside, kept as they were.
TEST (SettingsFileCheck, SetsAsideAFileWithAnyValueJuceCannotReadSafely)
{
    auto cases = testsupport::damagedSettings();
    cases.push_back ({ "compressed, audioSetup nested 170000 deep",
                       compressedSettings (testsupport::binarySettings ({ { "audioSetup", testsupport::repeatedText ("<a>", 170'000) } })) });
    cases.push_back ({ "compressed, inflating past the size limit",
                       compressedSettings (testsupport::binarySettings ({ { "x", std::string (maxSettingsBytes, 'x') } })) });

    for (const auto& damaged : cases)
    {
        SCOPED_TRACE (damaged.name);
        ASSERT_LE (damaged.bytes.size(), maxSettingsBytes);
        const ScratchFolder scratch;
        const auto settings = scratch / "app.settings";
        ASSERT_TRUE (settings.replaceWithData (damaged.bytes.data(), damaged.bytes.size()));

        EXPECT_FALSE (isSafePropertiesFile (damaged.bytes));
        const auto aside = setAsideUnreadableSettings (settings);
        EXPECT_FALSE (ScratchFolder::isPresent (settings));
        EXPECT_EQ (testsupport::bytesOf (aside), damaged.bytes);
    }
}

// The binary layout's count decides which pairs JUCE reads, and so which are
// checked: none for a negative count, every pair for the lowest, whose
// count-down overflows. JUCE, loading the same layout with a harmless value,
// reads the pair exactly where it is checked.
TEST (SettingsFileCheck, TheBinaryCountDecidesWhichValuesAreChecked)
{
    const auto unreadable = testsupport::binarySettings ({ { "lastStateFile", "/home/\x80\x80" } });
    const auto harmless = testsupport::binarySettings ({ { "lastStateFile", "/home/take" } });
    const std::pair<std::uint32_t, bool> table[] {
        { 1, false }, { 2, false }, { 0, true }, { 0xffffffffu, true }, { 0x80000001u, true }, { 0x80000000u, false },
    };
    for (const auto& [count, safe] : table)
    {
        SCOPED_TRACE (count);
        EXPECT_EQ (isSafePropertiesFile (testsupport::withDeclaredCount (unreadable, count)), safe);

        const ScratchFolder scratch;
        const auto options = settingsOptions (scratch.get(), juce::PropertiesFile::storeAsBinary);
        const auto bytes = testsupport::withDeclaredCount (harmless, count);
        ASSERT_TRUE (options.getDefaultFile().replaceWithData (bytes.data(), bytes.size()));
        EXPECT_EQ (juce::PropertiesFile (options).containsKey ("lastStateFile"), ! safe);
    }
}

// JUCE takes a value's first child element as one line of XML. Text before
// an element inside it once sent JUCE's writer to a line break it does not
// have on one line (a null pointer), crashing the check and JUCE's loader
// alike; the value now reads as the line it is.
TEST (SettingsFileCheck, AValueMixingTextAndElementsReadsAsOneLine)
{
    const std::string longValue (61, 'x');
    const std::pair<std::string, std::string> table[] {
        { "<a>text<b><c/></b></a>", "<a>text<b><c/></b></a>" },
        { "<a>text<b one=\"" + longValue + "\" two=\"2\"/></a>", "<a>text<b one=\"" + longValue + "\" two=\"2\"/></a>" },
        { "<a>\n  text\n  <b>\n    <c/>\n  </b>\n</a>", "<a>\n  text\n  <b><c/></b></a>" },
    };
    for (const auto& [child, line] : table)
    {
        SCOPED_TRACE (child);
        const auto bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"lastStateFile\">" + child
            + "</VALUE>\n</PROPERTIES>\n";
        EXPECT_TRUE (isSafePropertiesFile (bytes));

        const ScratchFolder scratch;
        const auto options = settingsOptions (scratch.get(), juce::PropertiesFile::storeAsXML);
        ASSERT_TRUE (options.getDefaultFile().replaceWithData (bytes.data(), bytes.size()));
        EXPECT_EQ (juce::PropertiesFile (options).getValue ("lastStateFile").toStdString(), line);
    }
}

// The size before the '.' is what JUCE's decoder allocates.
TEST (SettingsFileCheck, ABase64BlockIsBoundedByItsTextAndTheLimit)
{
    const std::pair<const char*, bool> table[] {
        { "", true }, // JUCE decodes nothing without a '.'
        { "no dot at all", true },
        { "0.", true },
        { "1.AA", true },
        { "3.AAAA", true },
        { "4.AAAA", false }, // four characters hold three bytes
        { "-1.AAAA", false },
        { "+1.AA", false },
        { " 1.AA", false },
        { ".AAAA", false },
        { "12345678901.AAAA", false }, // more digits than an int holds
        { "2000000000.AAAA", false },
    };
    for (const auto& [text, bounded] : table)
        EXPECT_EQ (isBoundedBase64Block (text, maxStateBlockBytes), bounded) << text;

    const auto atLimit = std::to_string (maxStateBlockBytes) + "." + std::string (maxStateBlockBytes / 3 * 4 + 4, 'A');
    const auto pastLimit = std::to_string (maxStateBlockBytes + 1) + "." + std::string (maxStateBlockBytes / 3 * 4 + 8, 'A');
    EXPECT_TRUE (isBoundedBase64Block (atLimit, maxStateBlockBytes));
    EXPECT_FALSE (isBoundedBase64Block (pastLimit, maxStateBlockBytes));
}
} // namespace
