#include "feedback/Outbox.h"

#include "feedback/AtomicFile.h"
#include "feedback/FeedbackText.h"

namespace beta
{
namespace
{
constexpr int maxTextLength = 4000;

juce::File outboxFolder (const juce::File& folder)
{
    return folder.getChildFile ("outbox");
}

juce::String isoTime (juce::int64 ms)
{
    return juce::Time (ms).toISO8601 (true);
}
} // namespace

juce::Array<juce::File> outboxFiles (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return {};

    auto files = outboxFolder (folder).findChildFiles (juce::File::findFiles, false, "*.json");
    files.sort();
    return files;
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

    if (outbox.createDirectory().failed())
        return false;

    const auto id = juce::Uuid().toDashedString();

    auto message = juce::DynamicObject::Ptr (new juce::DynamicObject());
    message->setProperty ("id", id);
    message->setProperty ("installId", state.installId);
    message->setProperty ("stage", stageName);
    message->setProperty ("text", text.trim().substring (0, maxTextLength));
    message->setProperty ("createdAt", isoTime (nowMs));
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
