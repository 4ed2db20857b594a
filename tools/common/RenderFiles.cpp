#include "RenderFiles.h"

#include "FileReplacement.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// What a name refers to: a file that exists is its device and inode (so hard
// links, symbolic links and different spellings of one path all match); a
// new one is its path with the folder's links and dots resolved.
struct Identity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;

    bool operator== (const Identity& other) const
    {
        if (exists != other.exists)
            return false;
        return exists ? device == other.device && inode == other.inode : path == other.path;
    }
};

Identity identify (const juce::File& file)
{
    Identity id;
    const auto path = file.getFullPathName();
    if (struct stat info {}; ::stat (path.toRawUTF8(), &info) == 0)
    {
        id.exists = true;
        id.device = info.st_dev;
        id.inode = info.st_ino;
        return id;
    }
    char resolved[PATH_MAX];
    const auto folder = file.getParentDirectory().getFullPathName();
    id.path = (::realpath (folder.toRawUTF8(), resolved) != nullptr ? std::string (resolved) : folder.toStdString()) + "/"
            + file.getFileName().toStdString();
    return id;
}

// No write permission for anyone, or none for this user: `cp` refuses such a
// file without -f, and so does the render. The mode bits count for root too,
// who may write anything.
bool isWriteProtected (const juce::File& file)
{
    struct stat info {};
    const auto path = file.getFullPathName().toRawUTF8();
    if (::stat (path, &info) != 0 || ! S_ISREG (info.st_mode))
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access (path, W_OK) != 0;
}

juce::String describeClash (const RenderFile& first, const RenderFile& second)
{
    const auto path = second.file.getFullPathName();
    if (first.isInput || second.isInput)
    {
        const auto& input = first.isInput ? first : second;
        const auto& output = first.isInput ? second : first;
        return output.role + " would overwrite " + input.role + " (" + path + "): choose another file for " + output.role;
    }
    return first.role + " and " + second.role + " name the same file (" + path + "): give each its own file";
}
} // namespace

juce::String checkRenderFiles (const std::vector<RenderFile>& files, bool replaceWriteProtected)
{
    std::vector<Identity> ids;
    for (const auto& f : files)
        ids.push_back (identify (f.file));

    for (size_t i = 0; i < files.size(); ++i)
        for (size_t j = i + 1; j < files.size(); ++j)
            if ((! files[i].isInput || ! files[j].isInput) && files[i].updatedBy != files[j].role
                && files[j].updatedBy != files[i].role && ids[i] == ids[j])
                return describeClash (files[i], files[j]);

    for (const auto& f : files)
    {
        if (f.isInput)
            continue;
        if (const auto error = checkReplaceableTarget (f.file); error.isNotEmpty())
            return error;
        if (! replaceWriteProtected && isWriteProtected (f.file))
            return f.file.getFullPathName() + " is write-protected: add --force to replace it, or choose another file for "
                 + f.role;
    }
    return {};
}
