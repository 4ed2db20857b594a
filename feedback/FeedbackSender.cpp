#include "feedback/FeedbackSender.h"

#include "feedback/FeedbackEndpoint.h"
#include "feedback/Outbox.h"
#include "feedback/OutboxDirectory.h"
#include "feedback/OutboxSendLock.h"
#include "userfiles/OwnFolders.h"

#include <algorithm>

namespace beta
{
namespace
{
constexpr int connectionTimeoutMs = 8000;
// Following a redirect would send the text to an address endpointAllowed
// never saw, possibly in the clear; the file stays queued instead.
constexpr int redirectsToFollow = 0;
// The status decides; a server that streams an endless answer must not hold
// the sender, so at most this much of the answer is read.
constexpr int maxResponseBytes = 64 * 1024;
constexpr int stopTimeoutMs = 12000;

bool isSuccess (int status)
{
    return status >= 200 && status <= 299;
}

void discardResponse (juce::WebInputStream& stream, const std::function<bool()>& shouldAbort)
{
    char buffer[4096];
    int total = 0;

    while (total < maxResponseBytes && ! shouldAbort() && ! stream.isExhausted())
    {
        const int n = stream.read (buffer, sizeof (buffer));
        if (n <= 0)
            break;
        total += n;
    }
}
} // namespace

FeedbackSender::FeedbackSender()
    : juce::Thread ("Ashgrove beta feedback")
{
}

FeedbackSender::~FeedbackSender()
{
    signalThreadShouldExit();
    wake.signal();

    {
        // A request registered after this point sees the exit flag and is
        // never started.
        const juce::ScopedLock sl (requestLock);

        if (activeRequest != nullptr)
            activeRequest->cancel();
    }

    stopThread (stopTimeoutMs);
}

void FeedbackSender::kick (const juce::File& newFolder, const juce::String& newUrl)
{
    // The outbox is listed on the thread: the caller is the message thread,
    // and an outbox can hold any number of files.
    if (! endpointAllowed (newUrl) || newFolder == juce::File() || ! isPresent (newFolder.getChildFile ("outbox")))
        return;

    {
        const juce::ScopedLock sl (lock);
        folder = newFolder;
        url = newUrl;
    }

    if (! isThreadRunning())
        startThread (juce::Thread::Priority::background);

    wake.signal();
}

void FeedbackSender::run()
{
    while (! threadShouldExit())
    {
        juce::File passFolder;
        juce::String passUrl;

        {
            const juce::ScopedLock sl (lock);
            passFolder = folder;
            passUrl = url;
        }

        if (passUrl.isNotEmpty())
            postOutbox (passFolder, passUrl, [this] { return threadShouldExit(); });

        wake.wait();
    }
}

void FeedbackSender::postOutbox (const juce::File& passFolder,
                                 const juce::String& passUrl,
                                 std::function<bool()> shouldAbort)
{
    if (! endpointAllowed (passUrl))
        return;

    const OutboxSendLock exclusive (passFolder);
    if (! exclusive.isHeld())
        return; // another process is sending this outbox

    const OutboxDirectory outbox (passFolder);
    auto listing = outbox.list (shouldAbort);

    // Names the card never writes go unsent.
    for (const auto& name : listing.foreignNames)
        outbox.remove (name);

    // A message claimed by a pass whose process died while posting it may
    // not have arrived: it is queued again (at worst it arrives twice).
    for (const auto& name : listing.claimed)
        if (outbox.rename (name, OutboxDirectory::messageName (name)))
            listing.messages.push_back (OutboxDirectory::messageName (name));
    std::sort (listing.messages.begin(), listing.messages.end());

    for (const auto& name : listing.messages)
    {
        if (shouldAbort())
            return;

        // The body goes out byte for byte as stored. What is no message as
        // the card writes it goes unsent (a link: the link alone); a file
        // the system could not read waits for a later pass.
        const auto read = outbox.read (name, maxMessageBytes);
        using Outcome = SmallFileRead::Outcome;
        if (read.outcome == Outcome::failed || read.outcome == Outcome::missing)
            continue;
        if (read.outcome == Outcome::refused || ! isQueuedMessage (read.bytes))
        {
            outbox.remove (name);
            continue;
        }

        // Claimed before posting: a message that cannot be taken out of the
        // queue (an outbox the user cannot write) is never posted, so none is
        // posted twice.
        const auto claimed = OutboxDirectory::claimedName (name);
        if (! outbox.rename (name, claimed))
            return;

        if (! post (passUrl, juce::MemoryBlock (read.bytes.data(), read.bytes.size()), shouldAbort))
        {
            outbox.rename (claimed, name);
            return;
        }

        if (! outbox.remove (claimed))
            return;
    }
}

bool FeedbackSender::post (const juce::String& passUrl,
                           const juce::MemoryBlock& body,
                           const std::function<bool()>& shouldAbort)
{
    // The same request URL::createInputStream would make, but with the
    // stream at hand so that destruction can cancel it.
    juce::WebInputStream stream (juce::URL (passUrl).withPOSTData (body), true);
    stream.withExtraHeaders ("Content-Type: application/json");
    stream.withConnectionTimeout (connectionTimeoutMs);
    stream.withCustomRequestCommand ("POST");
    stream.withNumRedirectsToFollow (redirectsToFollow);

    {
        const juce::ScopedLock sl (requestLock);

        if (shouldAbort())
            return false;

        activeRequest = &stream;
    }

    const juce::ScopeGuard unregister { [this]
    {
        const juce::ScopedLock sl (requestLock);
        activeRequest = nullptr;
    } };

    if (stream.connect (nullptr) && ! stream.isError())
        discardResponse (stream, shouldAbort);

    return isSuccess (stream.getStatusCode());
}
} // namespace beta
