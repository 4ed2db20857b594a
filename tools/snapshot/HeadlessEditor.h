#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

class BHScopeComponent;
class PluginProcessor;

// The editor as a host would open it for a project that stored `width`, but
// without a window or message loop, and ticked past the black cover it opens
// under. For pictures and measurements of what users see.
std::unique_ptr<juce::AudioProcessorEditor> openHeadlessEditor (PluginProcessor& processor, int width);

// The editor's B-H scope, or null when it has none.
BHScopeComponent* findScope (juce::AudioProcessorEditor& editor);

// Opening an editor records a first run in the user's feedback folder, starts
// the feedback sender and may read the user's skin choice. A picture or a
// measurement is no such opening: while one of these lives, the process's
// home is an empty temporary folder, removed afterwards. A folder left behind
// by a run that was killed carries its process's ID in its name, and the
// next run removes it. Create it before JUCE starts.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();
    bool isReady() const noexcept { return ! folder.empty(); }

private:
    std::string folder;
};
