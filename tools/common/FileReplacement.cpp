#include "FileReplacement.h"

#include "InterruptCleanup.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Unbuffered writes to a descriptor that remember the first error. JUCE's
// FileOutputStream forgets a short write (the first sign of a full disk) once
// its buffer is flushed; this one retries it, and the retry reports why.
class CheckedFileStream final : public juce::OutputStream
{
public:
    explicit CheckedFileStream (int descriptor) : fd (descriptor) {}

    int firstError() const noexcept { return error; }

    void flush() override {}

    bool setPosition (juce::int64 newPosition) override
    {
        if (error == 0 && ::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
            error = errno;
        return error == 0;
    }

    juce::int64 getPosition() override { return ::lseek (fd, 0, SEEK_CUR); }

    bool write (const void* data, size_t numBytes) override
    {
        const auto* bytes = static_cast<const char*> (data);
        while (error == 0 && numBytes > 0)
        {
            const auto n = ::write (fd, bytes, numBytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                error = n < 0 ? errno : EIO;
                return false;
            }
            bytes += n;
            numBytes -= static_cast<size_t> (n);
        }
        return error == 0;
    }

private:
    int fd;
    int error = 0;
};

// A hidden file beside the target, so the final rename stays on one file
// system. Its name has a fixed length: one built from the target's name would
// go past the file system's limit on names for a long but legal output name.
// Removed unless it was renamed into place, also when an exception passes or
// the tool is interrupted.
class TemporarySibling
{
public:
    // `mode`: the permissions of the file it is to replace, or -1 for a new
    // file (which gets the usual 0666 less the umask).
    TemporarySibling (const juce::File& folder, int mode)
    {
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const auto name = ".emberline-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).paddedLeft ('0', 16) + ".tmp";
            path = folder.getChildFile (name).getFullPathName();
            // Registered before it exists, so a signal that comes as soon
            // as it does still removes it.
            const bool registered = registerTemporary (path.toRawUTF8());
            // Private until it has the replaced file's mode: a file of 0600
            // is never readable by others, not even while it is written.
            fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode < 0 ? 0666 : 0600);
            if (fd >= 0)
                break;
            const int openError = errno;
            if (registered)
                forgetTemporary (path.toRawUTF8());
            if (openError != EEXIST)
                break;
        }
        created = fd >= 0;
        if (created && mode >= 0)
            ::fchmod (fd, (mode_t) mode);
    }

    ~TemporarySibling()
    {
        close();
        if (created)
        {
            ::unlink (path.toRawUTF8());
            forgetTemporary (path.toRawUTF8());
        }
    }

    int descriptor() const noexcept { return fd; }

    // 0, or the error closing reported (network file systems report a full disk here).
    int close()
    {
        const int error = fd >= 0 && ::close (fd) != 0 ? errno : 0;
        fd = -1;
        return error;
    }

    bool renameTo (const juce::File& target)
    {
        if (::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
            return false;
        created = false;
        forgetTemporary (path.toRawUTF8());
        return true;
    }

private:
    juce::String path;
    int fd = -1;
    bool created = false;
};

// Writes, syncs and closes; the first error wins.
int writeAndClose (TemporarySibling& file, const std::function<bool (juce::OutputStream&)>& write)
{
    CheckedFileStream stream (file.descriptor());
    const bool written = write (stream);
    int error = stream.firstError();
    if (error == 0 && ! written)
        error = EIO;
    if (error == 0 && ::fsync (file.descriptor()) != 0)
        error = errno;
    if (const int closeError = file.close(); error == 0)
        error = closeError;
    return error;
}
} // namespace

juce::String checkReplaceableTarget (const juce::File& target)
{
    const auto folder = target.getParentDirectory();
    if (! folder.isDirectory())
        return "output folder does not exist: " + folder.getFullPathName();
    struct stat info {};
    if (::stat (target.getFullPathName().toRawUTF8(), &info) != 0 || S_ISREG (info.st_mode))
        return {};
    return "cannot replace " + target.getFullPathName()
         + (S_ISDIR (info.st_mode) ? juce::String (": it is a folder") : juce::String (": it is not a regular file"));
}

bool replaceFileContents (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, juce::String& error)
{
    if (error = checkReplaceableTarget (target); error.isNotEmpty())
        return false;
    const auto folder = target.getParentDirectory();

    // A replaced file keeps its permissions (not its set-ID bits), as an editor keeps them.
    struct stat old
    {};
    const bool replacing = ::stat (target.getFullPathName().toRawUTF8(), &old) == 0;
    TemporarySibling temp (folder, replacing ? (int) (old.st_mode & 0777) : -1);
    if (temp.descriptor() < 0)
    {
        error = "cannot write to " + folder.getFullPathName() + ": check the folder's permissions or choose another output";
        return false;
    }
    if (const int writeError = writeAndClose (temp, write); writeError != 0)
    {
        error = "writing " + target.getFullPathName() + " failed: " + juce::String (std::strerror (writeError))
              + " (is the disk full?)";
        return false;
    }
    if (! temp.renameTo (target))
    {
        error = "cannot replace " + target.getFullPathName() + ": check its permissions";
        return false;
    }
    return true;
}
