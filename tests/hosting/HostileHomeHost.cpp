// A minimal host for the hostile-home test: loads the VST3 or LV2 named on
// the command line as a host does, opens its editor on the desktop, keeps it
// a second, closes it and lets the instance go. The home folder and the
// configuration folder are whatever the environment says.
//   hostile_home_host VST3|LV2 BUNDLE
// Exit status: 0 done, 2 not loaded, 3 no editor, 4 opening and closing the
// editor took longer than a few seconds.
#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/MessageLoop.h"

#include <X11/Xlib.h>

#include <chrono>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& formatName, const juce::String& bundle)
{
    std::unique_ptr<juce::AudioPluginFormat> format;
    if (formatName == "VST3")
        format = std::make_unique<juce::VST3PluginFormat>();
    else
        format = std::make_unique<juce::LV2PluginFormat>();
    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, bundle);
    juce::String error;
    return types.isEmpty() ? nullptr : format->createInstanceFromDescription (*types[0], 48000.0, 512, error);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return 1;
    const juce::ScopedJuceInitialiser_GUI juce;
    auto plugin = load (argv[1], juce::CharPointer_UTF8 (argv[2]));
    if (plugin == nullptr)
        return 2;
    plugin->prepareToPlay (48000.0, 512);

    // JUCE's LV2 host embeds the plug-in's window with properties a display
    // without a window manager (Xvfb) refuses; Xlib's default answer to that
    // would end the process, though nothing of the plug-in is at fault.
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    if (editor == nullptr)
        return 3;
    editor->addToDesktop (0);
    editor->setVisible (true);
    const auto opened = std::chrono::steady_clock::now();

    // Long enough for the feedback sender's pass over the outbox.
    deliverMessagesFor (std::chrono::milliseconds (1000));

    const auto closing = std::chrono::steady_clock::now();
    editor.reset();
    deliverQueuedMessages();
    plugin->releaseResources();
    plugin.reset();
    deliverQueuedMessages();

    const auto busy = (opened - start) + (std::chrono::steady_clock::now() - closing);
    return busy < std::chrono::seconds (5) ? 0 : 4;
}
