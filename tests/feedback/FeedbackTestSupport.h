#pragma once

#include "feedback/InstallationFacts.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RawNames.h"
#include "tests/support/UniqueTemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{
// For the code that may stop early: it never should here.
inline const std::function<bool()> neverAbort = [] { return false; };

// What a message tells about the installation it comes from.
inline const beta::InstallationFacts someHostFacts { "CorvaneModel Emberline", "1.0.0", "VST3", "Some Host", "Linux" };

// A first run, and the week after which the day-7 question is due.
inline constexpr juce::int64 firstRunMs = 1'700'000'000'000;
inline constexpr juce::int64 weekMs = 604'800'000;

// A fresh, empty folder under the system's temporary directory, removed with
// everything in it when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (makeUniqueTemporaryFolder ("emberline-feedback-test"))
    {
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const juce::File& get() const noexcept { return folder; }

private:
    juce::File folder;
};

// Polls condition until it holds or a generous bound passes; returns whether
// it held. For waiting on another thread, not for measuring time.
inline bool eventually (const std::function<bool()>& condition,
                        std::chrono::seconds bound = std::chrono::seconds (30))
{
    const auto giveUpAt = std::chrono::steady_clock::now() + bound;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;

        juce::Thread::sleep (5);
    }

    return true;
}

// Writes the bytes unchanged (an empty file too), replacing any file there.
inline bool writeFile (const juce::File& file, const std::string& bytes)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && out.write (bytes.data(), bytes.size());
}

// A message with every member the card writes, in its order, holding the
// given id and text; CRLF line endings like the card's files.
inline std::string messageJson (const std::string& id, const std::string& text)
{
    return "{\r\n  \"id\": \"" + id + "\",\r\n  \"installId\": \"0f8fad5b-d9cb-469f-a165-70867728950e\",\r\n"
           "  \"stage\": \"day7\",\r\n  \"text\": \"" + text + "\",\r\n"
           "  \"createdAt\": \"2023-11-21T22:13:20.000Z\",\r\n  \"firstRunAt\": \"2023-11-14T22:13:20.000Z\",\r\n"
           "  \"plugin\": \"CorvaneModel Emberline\",\r\n  \"version\": \"1.0.0\",\r\n  \"format\": \"VST3\",\r\n"
           "  \"host\": \"Unknown\",\r\n  \"os\": \"Linux\"\r\n}";
}

// Makes a folder's entries impossible to remove or rename for one scope, as
// an outbox left owned by another user is: by its permissions, or for root,
// which permissions do not stop, by the file system's immutable flag.
// isHeld() is false where neither is possible.
class UnwritableFolder
{
public:
    explicit UnwritableFolder (const juce::File& folderToLock)
        : folder (folderToLock)
    {
        if (::geteuid() != 0)
        {
            held = ::chmod (path(), 0555) == 0;
            return;
        }
        held = setImmutable (true);
    }

    ~UnwritableFolder()
    {
        if (held)
            ::geteuid() != 0 ? (void) ::chmod (path(), 0755) : (void) setImmutable (false);
    }

    UnwritableFolder (const UnwritableFolder&) = delete;
    UnwritableFolder& operator= (const UnwritableFolder&) = delete;

    bool isHeld() const noexcept { return held; }

private:
    juce::File folder;
    bool held = false;

    const char* path() const { return folder.getFullPathName().toRawUTF8(); }

    bool setImmutable (bool immutable) const
    {
        const int fd = ::open (path(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl (fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl (fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close (fd);
        return done;
    }
};
} // namespace testsupport
