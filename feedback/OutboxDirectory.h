#pragma once

#include "userfiles/SmallFileRead.h"

#include <juce_core/juce_core.h>

#include <dirent.h>
#include <functional>
#include <string>
#include <vector>

namespace beta
{
// A feedback folder's outbox held open as one descriptor. The feedback
// folder and its outbox are each opened once, as folders and never through a
// link, and every later look, read, rename and removal is relative to that
// descriptor, so renaming or replacing either folder while a pass runs can
// only ever affect the outbox that was opened.
class OutboxDirectory
{
public:
    // Opens feedbackFolder/"outbox"; closed when either is missing or no
    // real folder.
    explicit OutboxDirectory (const juce::File& feedbackFolder);
    ~OutboxDirectory();

    OutboxDirectory (const OutboxDirectory&) = delete;
    OutboxDirectory& operator= (const OutboxDirectory&) = delete;

    bool isOpen() const noexcept { return fd >= 0; }

    struct Listing
    {
        // The queued messages, "*.json" with UTF-8 names, in byte order.
        std::vector<std::string> messages;
        // "*.json" names, claimed ones included, that are not UTF-8: never
        // written by the card.
        std::vector<std::string> foreignNames;
        // Messages claimed for posting (see claimedName), in byte order.
        std::vector<std::string> claimed;
    };

    // At most this many entries are listed at a time; later passes take the rest.
    static constexpr size_t maxListedEntries = 10000;

    // The outbox's entries, folders left out, without following or opening
    // any. Stops early, with what it has found, when shouldAbort says so.
    Listing list (const std::function<bool()>& shouldAbort) const;

    // The entry read as readSmallFileAt reads it.
    SmallFileRead read (const std::string& name, size_t maxBytes) const;

    // Removes the entry itself (a link, never what it points at); false when
    // it cannot be removed. A folder is never removed.
    bool remove (const std::string& name) const;

    // Renames an entry within the outbox; false when it fails.
    bool rename (const std::string& from, const std::string& to) const;

    // The hidden name a message is given while it is being posted, so that
    // it is no longer listed as a message; and the message's name again.
    static std::string claimedName (const std::string& message);
    static std::string messageName (const std::string& claimed);

private:
    // A folder is never a message, whatever its name: it is left alone.
    bool isFolder (const dirent& entry) const;

    int fd = -1;
};
} // namespace beta
