#include "HeadlessEditor.h"

#include "editor/BHScopeComponent.h"
#include "plugin/PluginProcessor.h"

#include <cstdlib>
#include <filesystem>

namespace
{
juce::Component* findChildWithIdDeep (juce::Component& root, const juce::String& id)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findChildWithIdDeep (*child, id))
            return found;
    }
    return nullptr;
}
} // namespace

std::unique_ptr<juce::AudioProcessorEditor> openHeadlessEditor (PluginProcessor& processor, int width)
{
    processor.getValueTreeState().state.setProperty ("uiEditorWidth", width, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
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
    char name[] = "/tmp/emberline-home-XXXXXX";
    if (mkdtemp (name) == nullptr)
        return;
    if (setenv ("HOME", name, 1) != 0 || unsetenv ("XDG_CONFIG_HOME") != 0)
    {
        std::filesystem::remove_all (name);
        return;
    }
    folder = name;
}

TemporaryHome::~TemporaryHome()
{
    if (isReady())
        std::filesystem::remove_all (folder);
}
