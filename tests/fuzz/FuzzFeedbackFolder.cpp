// A feedback folder left damaged on disk: "state.json" and an outbox file.
// The first byte splits the input between the two. Loading the state and a
// sender's pass (to an address nothing listens on) must never crash or hang,
// and whatever state was read saves and reads back the same.
#include "feedback/FeedbackSender.h"
#include "feedback/FeedbackState.h"
#include "feedback/Outbox.h"
#include "FuzzInputFile.h"

#include <juce_events/juce_events.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Set up once and never torn down: libFuzzer ends the process with exit(),
    // and JUCE must not shut down under objects that still use it.
    [[maybe_unused]] static const auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static const auto& folderName = *new juce::TemporaryFile();
    const auto folder = folderName.getFile();
    folder.deleteRecursively();
    if (! folder.getChildFile ("outbox").createDirectory().wasOk())
        __builtin_trap();

    const size_t split = std::min<size_t> (data[0], size - 1);
    writeFuzzInput (folder.getChildFile ("state.json"), data + 1, split);
    writeFuzzInput (folder.getChildFile ("outbox").getChildFile ("message.json"), data + 1 + split, size - 1 - split);

    const auto state = beta::loadState (folder);
    if (! beta::saveState (folder, state))
        __builtin_trap();
    const auto again = beta::loadState (folder);
    if (again.installId != state.installId || again.firstRunMs != state.firstRunMs || again.day7Done != state.day7Done)
        __builtin_trap();

    static auto& sender = *new beta::FeedbackSender();
    sender.postOutbox (folder, "http://127.0.0.1:9/api/feedback", [] { return false; });
    return 0;
}
