/*
 * Checks where the plugin looks for its own configuration, preferences and feedback folders. Each
 * test points HOME and XDG_CONFIG_HOME into a scratch folder for one scope and compares the paths
 * that come back. Unusable variables fall back to the next choice, while a link or file in place
 * of a folder gives an empty path.
 */
#include "userfiles/OwnFolders.h"
#include "feedback/FeedbackState.h"
#include "tests/support/HostileText.h"
#include "tests/userfiles/ScratchFolder.h"
#include "userfiles/SkinPreferences.h"

#include <pwd.h>

namespace
{
// Preferences and feedback sit side by side in the maker's folder under the
// XDG configuration folder.
TEST (OwnFolders, FollowTheXdgConfigurationFolder)
{
    const ScratchFolder scratch;
    const auto home = scratch / "home";
    const auto config = scratch / "config";
    const ScopedEnvironment homeSet ("HOME", home.getFullPathName().toRawUTF8());

    struct Case
    {
        const char* xdgConfigHome;
        juce::File expected;
    };
    // Unset, empty and relative values all lead to .config in the home; only an absolute path is
    // followed. None of these folders exists, so the lookup does not depend on that.
    const Case table[] {
        { config.getFullPathName().toRawUTF8(), config },
        { nullptr, home.getChildFile (".config") },
        { "", home.getChildFile (".config") },
        { "relative/config", home.getChildFile (".config") },
    };
    for (const auto& row : table)
    {
        // Lives for one row only, so the variable is back to its earlier value before the next row
        // sets it.
        const ScopedEnvironment xdg ("XDG_CONFIG_HOME", row.xdgConfigHome);
        SCOPED_TRACE (row.xdgConfigHome != nullptr ? row.xdgConfigHome : "(unset)");
        const auto maker = row.expected.getChildFile ("Ashgrove Plugins");

        EXPECT_EQ (userConfigFolder(), row.expected);
        EXPECT_EQ (preferencesFile(), maker.getChildFile ("CorvaneModel Emberline.settings"));
        EXPECT_EQ (beta::defaultFolder(), maker.getChildFile ("CorvaneModel Emberline Beta"));
    }
    EXPECT_EQ (formerPreferencesFile(), home.getChildFile ("Ashgrove Plugins/CorvaneModel Emberline.settings"));
}

// A variable that is not UTF-8 counts as unset: the lookup falls back as it
// would without it, and nothing of the variable reaches a path.
TEST (OwnFolders, AVariableThatIsNotUtf8CountsAsUnset)
{
    const ScratchFolder scratch;
    const auto home = scratch / "home";
    const auto* account = ::getpwuid (::getuid());
    ASSERT_NE (account, nullptr);
    // The account record sits in storage that a later lookup may overwrite, so the path is copied
    // out at once.
    const auto accountHome = juce::File (juce::String::fromUTF8 (account->pw_dir));

    for (const auto& hostile : testsupport::invalidUtf8Texts)
    {
        SCOPED_TRACE (hostile.what);
        // The path is absolute and valid up to the last part, so only the bad bytes can be the
        // reason it is ignored.
        const auto path = (scratch.get().getFullPathName() + "/").toStdString() + std::string (hostile.bytes);
        {
            const ScopedEnvironment homeSet ("HOME", home.getFullPathName().toRawUTF8());
            const ScopedEnvironment xdg ("XDG_CONFIG_HOME", path.c_str());
            EXPECT_EQ (userConfigFolder(), home.getChildFile (".config"));
            EXPECT_EQ (preferencesFile(), home.getChildFile (".config/Ashgrove Plugins/CorvaneModel Emberline.settings"));
        }
        {
            // With HOME unusable as well, the home comes from the system's account record.
            const ScopedEnvironment homeSet ("HOME", path.c_str());
            const ScopedEnvironment xdg ("XDG_CONFIG_HOME", nullptr);
            EXPECT_EQ (userHomeFolder(), accountHome);
            EXPECT_EQ (userConfigFolder(), accountHome.getChildFile (".config"));
        }
    }
}

// A link or a file where one of our folders belongs leads nowhere.
TEST (OwnFolders, ALinkOrFileInPlaceOfOurFolderIsNotUsed)
{
    const ScratchFolder scratch;
    const auto config = scratch / "config";
    ASSERT_TRUE ((scratch / "elsewhere").createDirectory());
    const ScopedEnvironment xdg ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8());

    ASSERT_TRUE (config.createDirectory());
    // The link leads to a real folder, so following it would work; it is refused for being a link.
    ScratchFolder::link (config.getChildFile ("Ashgrove Plugins"), scratch / "elsewhere");
    EXPECT_EQ (makerFolder(), juce::File());
    EXPECT_EQ (preferencesFile(), juce::File());
    EXPECT_EQ (beta::defaultFolder(), juce::File());

    // unlink removes the link and leaves its target, making room for a real folder of that name.
    ASSERT_EQ (::unlink (config.getChildFile ("Ashgrove Plugins").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (config.getChildFile ("Ashgrove Plugins").createDirectory());
    ASSERT_TRUE (config.getChildFile ("Ashgrove Plugins/CorvaneModel Emberline Beta").replaceWithText ("a file"));
    // Each level is judged by itself: the maker's folder is fine again although the one inside it
    // is not.
    EXPECT_EQ (makerFolder(), config.getChildFile ("Ashgrove Plugins"));
    EXPECT_EQ (beta::defaultFolder(), juce::File());

    EXPECT_FALSE (isUsableOwnFolder ({}));
    // A folder that does not exist yet is usable, otherwise a first run could never create it.
    EXPECT_TRUE (isUsableOwnFolder (scratch / "not yet made"));
}
} // namespace
