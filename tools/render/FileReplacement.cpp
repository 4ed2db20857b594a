#include "FileReplacement.h"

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

// Writes, syncs and closes; the first error wins.
int writeAndClose (int fd, const std::function<bool (juce::OutputStream&)>& write)
{
    CheckedFileStream stream (fd);
    const bool written = write (stream);
    int error = stream.firstError();
    if (error == 0 && ! written)
        error = EIO;
    if (error == 0 && ::fsync (fd) != 0)
        error = errno;
    if (::close (fd) != 0 && error == 0)
        error = errno; // network file systems report a full disk here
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

    // Beside the target, so the final rename stays on one file system.
    const juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    const int fd = ::open (temp.getFile().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        error = "cannot write to " + folder.getFullPathName() + ": check the folder's permissions or choose another output";
        return false;
    }
    if (const int writeError = writeAndClose (fd, write); writeError != 0)
    {
        error = "writing " + target.getFullPathName() + " failed: " + juce::String (std::strerror (writeError))
              + " (is the disk full?)";
        return false;
    }
    if (! temp.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + target.getFullPathName() + ": check its permissions";
        return false;
    }
    return true;
}
