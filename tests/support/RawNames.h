#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

// Files whose names are bytes JUCE cannot hold (not UTF-8), made, listed and
// removed without JUCE.
namespace testsupport
{
// The names in a folder as stored, listed without JUCE, whose listing cannot
// take names that are not UTF-8.
inline std::vector<std::string> rawNamesIn (const juce::File& folder)
{
    std::vector<std::string> names;
    if (auto* stream = ::opendir (folder.getFullPathName().toRawUTF8()))
    {
        while (const auto* entry = ::readdir (stream))
            if (std::string_view (entry->d_name) != "." && std::string_view (entry->d_name) != "..")
                names.emplace_back (entry->d_name);
        ::closedir (stream);
    }
    std::sort (names.begin(), names.end());
    return names;
}

// Writes folder/name for any bytes of a name, those JUCE cannot hold included.
inline bool writeRawFile (const juce::File& folder, std::string_view name, const std::string& bytes)
{
    const auto path = folder.getFullPathName().toStdString() + "/" + std::string (name);
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write (fd, bytes.data(), bytes.size()) == static_cast<ssize_t> (bytes.size());
    ::close (fd);
    return written;
}

// Removes every entry of a folder whose name is no UTF-8 JUCE could list, so
// that the folder can be removed through JUCE afterwards.
class RawNamesRemover
{
public:
    explicit RawNamesRemover (juce::File folderToClear)
        : folder (std::move (folderToClear))
    {}
    ~RawNamesRemover()
    {
        for (const auto& name : rawNamesIn (folder))
            ::unlink ((folder.getFullPathName().toStdString() + "/" + name).c_str());
    }

    RawNamesRemover (const RawNamesRemover&) = delete;
    RawNamesRemover& operator= (const RawNamesRemover&) = delete;

private:
    juce::File folder;
};
} // namespace testsupport
