#include "userfiles/OwnFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::File absoluteFolder (const char* path)
{
    return path != nullptr && path[0] == '/' ? juce::File (juce::CharPointer_UTF8 (path)) : juce::File();
}
} // namespace

juce::File userHomeFolder()
{
    if (const auto home = absoluteFolder (std::getenv ("HOME")); home != juce::File())
        return home;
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
