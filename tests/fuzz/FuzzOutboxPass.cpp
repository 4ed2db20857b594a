// An outbox entry left damaged on disk, through a whole sender pass against a
// loopback server that accepts everything. The pass must end, post nothing but
// a message as the card writes it (byte for byte), leave no entry behind, and
// still send the valid message queued after the damaged one.
#include "feedback/FeedbackSender.h"
#include "feedback/Outbox.h"
#include "tests/feedback/LoopbackHttpServer.h"
#include "FuzzInputFile.h"

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
const std::string validMessage =
    "{\r\n  \"id\": \"z\",\r\n  \"installId\": \"0f8fad5b-d9cb-469f-a165-70867728950e\",\r\n  \"stage\": \"day7\",\r\n"
    "  \"text\": \"Queued after the damaged one.\",\r\n  \"createdAt\": \"2023-11-21T22:13:20.000Z\",\r\n"
    "  \"firstRunAt\": \"2023-11-14T22:13:20.000Z\",\r\n  \"plugin\": \"CorvaneModel Emberline\",\r\n  \"version\": \"1.0.0\",\r\n"
    "  \"format\": \"VST3\",\r\n  \"host\": \"Unknown\",\r\n  \"os\": \"Linux\"\r\n}";
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Set up once and never torn down: libFuzzer ends the process with exit(),
    // and JUCE must not shut down under objects that still use it.
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    [[maybe_unused]] static const bool direct = ::setenv ("NO_PROXY", "127.0.0.1", 1) == 0 && ::setenv ("no_proxy", "127.0.0.1", 1) == 0;
    static const auto& folderName = *new juce::TemporaryFile();
    static auto& sender = *new beta::FeedbackSender();
    const auto folder = folderName.getFile();
    folder.deleteRecursively();
    const auto outbox = folder.getChildFile ("outbox");
    if (! outbox.createDirectory().wasOk())
        __builtin_trap();

    const auto entry = outbox.getChildFile ("a.json");
    if (! writeFuzzInput (entry, data, size) || ! outbox.getChildFile ("z.json").replaceWithText (validMessage))
        __builtin_trap();
    const bool entryIsMessage = beta::readQueuedMessage (entry).has_value();

    const testsupport::LoopbackHttpServer server ({}, 201);
    sender.postOutbox (folder, server.endpoint(), [] { return false; });

    const auto requests = server.requests();
    std::vector<std::string> expected;
    if (entryIsMessage)
        expected.emplace_back (reinterpret_cast<const char*> (data), size);
    expected.push_back (validMessage);
    if (requests.size() != expected.size())
        __builtin_trap();
    for (size_t i = 0; i < expected.size(); ++i)
        if (requests[i].body != expected[i])
            __builtin_trap();
    if (outbox.getNumberOfChildFiles (juce::File::findFilesAndDirectories) != 0)
        __builtin_trap();
    return 0;
}
