#pragma once

#include "tests/support/FileBytes.h"

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <string>

namespace testsupport
{
// A fresh, empty folder under the system's temporary directory, removed with
// everything in it when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("emberline-feedback-test", {}, false))
    {
        folder.createDirectory();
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
} // namespace testsupport
