#include "tests/userfiles/ScratchFolder.h"
#include "userfiles/SettingsFileCheck.h"

#include <filesystem>

namespace
{
const char* const goodSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<PROPERTIES>\n  <VALUE name=\"filterState\" val=\"VC2!abc\"/>\n</PROPERTIES>\n";

bool put (const juce::File& file, const juce::String& text)
{
    return file.replaceWithText (text, false, false, "\n");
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
} // namespace
