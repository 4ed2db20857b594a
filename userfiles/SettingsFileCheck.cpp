#include "userfiles/SettingsFileCheck.h"

#include "userfiles/OwnFolders.h"
#include "userfiles/PropertiesFileCheck.h"
#include "userfiles/SmallFileRead.h"

#include <cstdio>

namespace
{
// A sibling name that nothing has yet, with the time in it so that several
// set-aside files sort by age.
juce::File asideNameFor (const juce::File& file)
{
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S");
    for (int n = 0; n < 1000; ++n)
    {
        const auto suffix = ".unreadable-" + stamp + (n == 0 ? juce::String() : "-" + juce::String (n));
        const auto candidate = file.getSiblingFile (file.getFileName() + suffix);
        if (! isPresent (candidate))
            return candidate;
    }
    return {};
}
} // namespace

juce::File setAsideUnreadableSettings (const juce::File& settingsFile)
{
    if (settingsFile == juce::File() || ! isPresent (settingsFile))
        return {};

    if (const auto bytes = readSmallFile (settingsFile, maxSettingsBytes))
        if (isSafePropertiesFile (*bytes))
            return {};

    const auto aside = asideNameFor (settingsFile);
    // rename(2) moves a link itself, never what it points to.
    if (aside == juce::File()
        || std::rename (settingsFile.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) != 0)
        return {};

    juce::Logger::writeToLog ("The settings file " + settingsFile.getFullPathName()
                              + " could not be read safely; it is kept as " + aside.getFileName()
                              + " and the default settings are used.");
    return aside;
}
