#pragma once

#include "feedback/FeedbackState.h"
#include "feedback/InstallationFacts.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace beta
{
// One member of a queued message and how the feedback card names it to the
// user.
struct MessageField
{
    const char* name;
    const char* description;
};

// Every member queueMessage writes, in the order it writes them. The card's
// footer is made from this list, and the tests hold it to the messages
// actually queued, so what the card says and what is sent cannot drift apart.
inline constexpr std::array<MessageField, 11> messageFields { {
    { "id", "a message ID" },
    { "installId", "an installation ID" },
    { "stage", "the question asked" },
    { "text", "your words" },
    { "createdAt", "the time of sending" },
    { "firstRunAt", "the date of first use" },
    { "plugin", "the plug-in's name" },
    { "version", "its version" },
    { "format", "its format" },
    { "host", "your host" },
    { "os", "your operating system" },
} };

// The longest message the card writes: 4000 characters of text at up to six
// bytes each (a control character as \u00XX), with the other members well
// below a kilobyte.
inline constexpr size_t maxMessageBytes = 32 * 1024;

// The queued messages: the "*.json" entries directly in folder/"outbox"
// whose names are UTF-8, in byte order of their names, then those being
// posted under their claimed names (OutboxDirectory). A missing outbox gives
// an empty list, and so does a feedback folder or outbox that is a link:
// nothing outside is ever listed.
juce::Array<juce::File> outboxFiles (const juce::File& folder);

// Whether bytes hold a message as queueMessage writes it: a flat JSON object
// of exactly the message's members, all strings.
bool isQueuedMessage (std::string_view bytes);

// The bytes of a queued message as they are to be sent, when the file holds
// one: a regular file (not a link, never waited on) no longer than
// maxMessageBytes, for which isQueuedMessage holds. Nothing otherwise.
std::optional<std::string> readQueuedMessage (const juce::File& file);

// Queues one feedback message as folder/"outbox"/(id).json: the text trimmed
// and cut to 4000 characters, stamped with nowMs, the state's identity and
// first-run time, and the installation facts. The file appears complete in
// one step, so the sender never sees it half-written. Writes nothing and
// returns false for a text that feedbackTextOk refuses or when the file
// cannot be written.
bool queueMessage (const juce::File& folder,
                   const FeedbackState& state,
                   const juce::String& stageName,
                   const juce::String& text,
                   juce::int64 nowMs,
                   const InstallationFacts& facts);
} // namespace beta
