/*
 * Works out the per-user folders from the environment and the account, and tests what lies at a
 * name without following a link there. An empty File passes from each step to the next, so one
 * missing base leaves everything built on it nowhere. Nothing here creates a folder.
 */
#include "userfiles/OwnFolders.h"

#include "userfiles/Utf8Check.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// A path that is not UTF-8 counts as unset: JUCE would decode it into
// another name, or corrupt memory doing so.
juce::File absoluteFolder (const char* path)
{
    if (path == nullptr || path[0] != '/')
        return {};
    const auto text = stringFromUtf8 (path);
    return text ? juce::File (*text) : juce::File();
}
} // namespace

juce::File userHomeFolder()
{
    if (const auto home = absoluteFolder (std::getenv ("HOME")); home != juce::File())
        return home;
    // getpwuid gives null for a user without an account entry; absoluteFolder turns that into
    // nowhere.
    const auto* account = ::getpwuid (::getuid());
    return absoluteFolder (account != nullptr ? account->pw_dir : nullptr);
}

juce::File userConfigFolder()
{
    if (const auto config = absoluteFolder (std::getenv ("XDG_CONFIG_HOME")); config != juce::File())
        return config;
    const auto home = userHomeFolder();
    return home == juce::File() ? juce::File() : home.getChildFile (".config");
}

juce::File makerFolder()
{
    return ownFolder (userConfigFolder(), "Ashgrove Plugins");
}

bool isPresent (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0;
}

bool isUsableOwnFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;
    struct stat info {};
    // Only a missing name passes as a folder still to be made; other errors, such as a denied
    // search, refuse it. A link to a folder fails S_ISDIR, as lstat describes the link itself.
    if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT;
    return S_ISDIR (info.st_mode);
}

juce::File ownFolder (const juce::File& parent, const juce::String& name)
{
    if (parent.getFullPathName().isEmpty())
        return {};
    const auto folder = parent.getChildFile (name);
    return isUsableOwnFolder (folder) ? folder : juce::File();
}
