/*
 * Turns feedback text into one JSON file per message and checks such files before they are sent.
 * queueMessage builds a message and puts it in the outbox under a fresh ID;
 * FeedbackSender::postOutbox later reads it and removes it unsent unless isQueuedMessage accepts
 * it. Writer and check therefore have to agree on messageKeys. No state is held in memory: the
 * folder itself is the queue.
 */
#include "feedback/Outbox.h"

#include "feedback/FeedbackText.h"
#include "feedback/OutboxDirectory.h"
#include "userfiles/AtomicFile.h"
#include "userfiles/FlatJsonObject.h"
#include "userfiles/OwnFolders.h"
#include "userfiles/SmallFileRead.h"
#include "userfiles/Utf8Check.h"

#include <iterator>

namespace beta
{
namespace
{
constexpr int maxTextLength = 4000;

// The members of a message, in the order they are written.
const char* const messageKeys[] { "id", "installId", "stage", "text", "createdAt", "firstRunAt",
                                  "plugin", "version", "format", "host", "os" };

// folder/"outbox", or nowhere when either is no real folder of ours.
juce::File outboxFolder (const juce::File& folder)
{
    return isUsableOwnFolder (folder) ? ownFolder (folder, "outbox") : juce::File();
}

juce::String isoTime (juce::int64 ms)
{
    return juce::Time (ms).toISO8601 (true);
}
} // namespace

juce::Array<juce::File> outboxFiles (const juce::File& folder)
{
    const OutboxDirectory outbox (folder);
    const auto listing = outbox.list ([] { return false; });
    juce::Array<juce::File> files;
    for (const auto* names : { &listing.messages, &listing.claimed })
        for (const auto& name : *names)
            if (const auto text = stringFromUtf8 (name))
                files.add (folder.getChildFile ("outbox").getChildFile (*text));
    return files;
}

bool isQueuedMessage (std::string_view bytes)
{
    const auto members = parseFlatJsonObject (bytes);
    // With exactly 11 members allowed and 11 distinct keys looked up below, a repeated or unknown
    // member must leave some key missing.
    if (! members || members->size() != std::size (messageKeys))
        return false;
    for (const auto* key : messageKeys)
    {
        const auto* member = findMember (*members, key);
        if (member == nullptr || member->kind != JsonMember::Kind::string)
            return false;
    }
    return true;
}

std::optional<std::string> readQueuedMessage (const juce::File& file)
{
    auto bytes = readSmallFile (file, maxMessageBytes);
    if (! bytes || ! isQueuedMessage (*bytes))
        return std::nullopt;
    return bytes;
}

bool queueMessage (const juce::File& folder,
                   const FeedbackState& state,
                   const juce::String& stageName,
                   const juce::String& text,
                   juce::int64 nowMs,
                   const InstallationFacts& facts)
{
    if (folder.getFullPathName().isEmpty() || ! feedbackTextOk (text))
        return false;

    const auto outbox = outboxFolder (folder);

    // createDirectory also succeeds when the outbox already exists.
    if (outbox == juce::File() || outbox.createDirectory().failed())
        return false;

    // The ID is both a member and the file name, so messages queued at the same moment get
    // separate files. Being random, it also means that sending in name order is not sending in
    // writing order.
    const auto id = juce::Uuid().toDashedString();

    auto message = juce::DynamicObject::Ptr (new juce::DynamicObject());
    message->setProperty ("id", id);
    message->setProperty ("installId", state.installId);
    message->setProperty ("stage", stageName);
    // Trimmed before the cut, so leading blanks use up none of the 4000 characters.
    message->setProperty ("text", text.trim().substring (0, maxTextLength));
    message->setProperty ("createdAt", isoTime (nowMs));
    // An unknown first-run time of 0 still gives a string, the 1970 epoch, so the message passes
    // isQueuedMessage.
    message->setProperty ("firstRunAt", isoTime (state.firstRunMs));
    message->setProperty ("plugin", facts.plugin);
    message->setProperty ("version", facts.version);
    message->setProperty ("format", facts.format);
    message->setProperty ("host", facts.host);
    message->setProperty ("os", facts.os);

    return replaceFileAtomically (outbox.getChildFile (id + ".json"),
                                  juce::JSON::toString (juce::var (message.get())));
}
} // namespace beta
