#include "userfiles/SkinPreferences.h"

#include "userfiles/AtomicFile.h"
#include "userfiles/BoundedStateXml.h"
#include "userfiles/OwnFolders.h"
#include "userfiles/SmallFileRead.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const juce::String fileName = "CorvaneModel Emberline.settings";
const juce::String skinKey = "vintageSkin";

// The file holds one short entry; this leaves room for a few more.
constexpr size_t maxPreferencesBytes = 4096;
// A stored value is a short token; anything longer is damage. Written back
// with every character escaped, it still fits the bound above.
constexpr int maxValueLength = 32;

// The file's root element, when it is a properties file that passes the
// bounded scan; null otherwise.
std::unique_ptr<juce::XmlElement> readPreferences (const juce::File& file)
{
    const auto bytes = readSmallFile (file, maxPreferencesBytes);
    if (! bytes || ! isBoundedStateXml (bytes->data(), bytes->size()))
        return nullptr;

    auto xml = juce::parseXML (juce::String::fromUTF8 (bytes->data(), static_cast<int> (bytes->size())));
    return xml != nullptr && xml->hasTagName ("PROPERTIES") ? std::move (xml) : nullptr;
}

bool isFolder (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
}
} // namespace

juce::File preferencesFile()
{
    const auto folder = makerFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile (fileName);
}

juce::File formerPreferencesFile()
{
    const auto folder = ownFolder (userHomeFolder(), "Ashgrove Plugins");
    return folder == juce::File() ? juce::File() : folder.getChildFile (fileName);
}

bool holdsPreferences (const juce::File& file)
{
    return readPreferences (file) != nullptr;
}

std::optional<juce::String> readSkinChoice (const juce::File& file)
{
    const auto xml = readPreferences (file);
    if (xml == nullptr)
        return std::nullopt;

    for (const auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
        if (entry->getStringAttribute ("name") == skinKey)
        {
            auto value = entry->getStringAttribute ("val");
            return value.length() <= maxValueLength ? std::optional (std::move (value)) : std::nullopt;
        }
    return std::nullopt;
}

bool writeSkinChoice (const juce::File& file, const juce::String& value)
{
    const auto folder = file.getParentDirectory();
    if (file.getFullPathName().isEmpty() || ! isUsableOwnFolder (folder) || folder.createDirectory().failed())
        return false;

    juce::XmlElement properties ("PROPERTIES");
    auto* entry = properties.createNewChildElement ("VALUE");
    entry->setAttribute ("name", skinKey);
    entry->setAttribute ("val", value);
    return replaceFileAtomically (file, properties.toString());
}

void moveFormerPreferences (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName().isEmpty() || to.getFullPathName().isEmpty() || ! isPresent (from) || isFolder (from)
        || isPresent (to))
        return;

    if (const auto choice = readSkinChoice (from))
        if (! writeSkinChoice (to, *choice))
            return;

    // unlink removes a link or a FIFO itself, never what a link points at.
    ::unlink (from.getFullPathName().toRawUTF8());
    ::rmdir (from.getParentDirectory().getFullPathName().toRawUTF8()); // only if it is empty now
}
