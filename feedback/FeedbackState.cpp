#include "feedback/FeedbackState.h"

#include "feedback/AtomicFile.h"

namespace beta
{
namespace
{
juce::File stateFile (const juce::File& folder)
{
    return folder.getChildFile ("state.json");
}
} // namespace

juce::File defaultFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Ashgrove Plugins")
        .getChildFile (juce::String (JucePlugin_Name) + " Beta");
}

FeedbackState loadState (const juce::File& folder)
{
    FeedbackState state;

    if (folder.getFullPathName().isEmpty())
        return state;

    const auto parsed = juce::JSON::parse (stateFile (folder).loadFileAsString());

    if (auto* object = parsed.getDynamicObject())
    {
        state.installId = object->getProperty ("installId").toString();
        state.firstRunMs = static_cast<juce::int64> (object->getProperty ("firstRunMs"));
        state.day7Done = static_cast<bool> (object->getProperty ("day7Done"));
    }

    return state;
}

bool saveState (const juce::File& folder, const FeedbackState& state)
{
    if (folder.getFullPathName().isEmpty())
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
