/*
 * Opens the plug-in's editor without a window and gives the process a throwaway home folder to do
 * it in. The home has to be in place before the editor is created, and its destructor deletes the
 * folder again.
 */
#include "HeadlessEditor.h"

#include "editor/BHScopeComponent.h"
#include "plugin/PluginProcessor.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Component* findChildWithIdDeep (juce::Component& root, const juce::String& id)
{
    // Searches depth first, so a match inside an earlier child comes before a later sibling.
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findChildWithIdDeep (*child, id))
            return found;
    }
    return nullptr;
}

constexpr const char* homePrefix = "emberline-home-";

// Removes the temporary homes of this user's runs whose process is gone.
void removeAbandonedHomes (const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator (folder, error))
    {
        const auto name = entry.path().filename().string();
        if (name.rfind (homePrefix, 0) != 0)
            continue;
        // Parsing stops at the dash after the digits: "emberline-home-1234-abc" gives 1234. A name
        // without digits gives 0 and is skipped below.
        const auto pid = std::strtol (name.c_str() + std::strlen (homePrefix), nullptr, 10);
        struct stat info {};
        // lstat: a link planted under such a name is not followed, nor is
        // anyone else's folder touched.
        if (pid <= 0 || ::lstat (entry.path().c_str(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
            continue;
        // Signal 0 sends nothing and only tests whether the process exists. Only ESRCH means it is
        // gone; a refusal for lack of permission means it is running.
        if (::kill ((pid_t) pid, 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all (entry.path(), error);
    }
}
} // namespace

std::unique_ptr<juce::AudioProcessorEditor> openHeadlessEditor (PluginProcessor& processor, int width)
{
    // Set before the editor is created, so the width is already in the state by then.
    processor.getValueTreeState().state.setProperty ("uiEditorWidth", width, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    // Without a message loop no timer fires, so the ticks are made by hand. The limit ends the
    // loop even if the timer never stops itself.
    if (auto* fade = dynamic_cast<juce::Timer*> (editor.get()))
        for (int tick = 0; tick < 1000 && fade->isTimerRunning(); ++tick)
            fade->timerCallback();
    return editor;
}

BHScopeComponent* findScope (juce::AudioProcessorEditor& editor)
{
    return dynamic_cast<BHScopeComponent*> (findChildWithIdDeep (editor, "bhScope"));
}

TemporaryHome::TemporaryHome()
{
    removeAbandonedHomes ("/tmp");
    auto name = "/tmp/" + std::string (homePrefix) + std::to_string (::getpid()) + "-XXXXXX";
    // Replaces the X characters in name in place, so name is the real path from here on.
    if (mkdtemp (name.data()) == nullptr)
        return;
    // XDG_CONFIG_HOME would otherwise still lead to the user's own settings folder.
    if (setenv ("HOME", name.c_str(), 1) != 0 || unsetenv ("XDG_CONFIG_HOME") != 0)
    {
        std::filesystem::remove_all (name);
        return;
    }
    // Set last: on each early return above, folder stays empty and isReady() is false.
    folder = name;
}

TemporaryHome::~TemporaryHome()
{
    if (isReady())
        std::filesystem::remove_all (folder);
}
