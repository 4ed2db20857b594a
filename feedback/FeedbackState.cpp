#include "feedback/FeedbackState.h"

#include "userfiles/FlatJsonObject.h"
#include "userfiles/AtomicFile.h"
#include "userfiles/OwnFolders.h"
#include "userfiles/SmallFileRead.h"

namespace beta
{
namespace
{
// A real state is about a hundred bytes.
constexpr size_t maxStateFileBytes = 4096;

// A dashed UUID as this build makes them, or a shorter name of the same
// letters: anything else is damage, which must not travel into messages.
bool isPlausibleInstallId (const juce::String& id)
{
    return id.length() <= 64 && id.containsOnly ("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-");
}

juce::File stateFile (const juce::File& folder)
{
    return folder.getChildFile ("state.json");
}
} // namespace

juce::File defaultFolder()
{
    return ownFolder (makerFolder(), juce::String (JucePlugin_Name) + " Beta");
}

FeedbackState loadState (const juce::File& folder)
{
    FeedbackState state;

    if (! isUsableOwnFolder (folder))
        return state;

    const auto bytes = readSmallFile (stateFile (folder), maxStateFileBytes);
    const auto members = bytes ? parseFlatJsonObject (*bytes) : std::nullopt;
    if (! members)
        return state;

    // A member of another type reads as missing.
    using Kind = JsonMember::Kind;
    if (const auto* id = findMember (*members, "installId"); id != nullptr && id->kind == Kind::string && isPlausibleInstallId (id->text))
        state.installId = id->text;
    if (const auto* firstRun = findMember (*members, "firstRunMs"); firstRun != nullptr)
        state.firstRunMs = firstRun->integer().value_or (0);
    if (const auto* done = findMember (*members, "day7Done"); done != nullptr && done->kind == Kind::boolean)
        state.day7Done = done->flag;
    return state;
}

bool saveState (const juce::File& folder, const FeedbackState& state)
{
    if (! isUsableOwnFolder (folder))
        return false;

    if (! folder.isDirectory() && folder.createDirectory().failed())
        return false;

    auto object = juce::DynamicObject::Ptr (new juce::DynamicObject());
    object->setProperty ("installId", state.installId);
    object->setProperty ("firstRunMs", state.firstRunMs);
    object->setProperty ("day7Done", state.day7Done);

    return replaceFileAtomically (stateFile (folder), juce::JSON::toString (juce::var (object.get())));
}

FeedbackState noteFirstRun (const juce::File& folder, juce::int64 nowMs)
{
    auto state = loadState (folder);

    if (state.installId.isNotEmpty() && state.firstRunMs > 0)
        return state;

    if (state.installId.isEmpty())
        state.installId = juce::Uuid().toDashedString();

    if (state.firstRunMs <= 0)
        state.firstRunMs = nowMs;

    saveState (folder, state); // an unwritable folder just means a fresh identity next time
    return state;
}
} // namespace beta
