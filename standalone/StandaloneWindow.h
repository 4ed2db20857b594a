#pragma once

// What JUCE's own standalone application includes before its window.
#include <juce_audio_plugin_client/detail/juce_IncludeModuleHeaders.h>
#include <juce_audio_plugin_client/detail/juce_PluginUtilities.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <optional>

// The Standalone's window: JUCE's, with its own title bar and Options menu,
// held to the editor's size limits whoever resizes it. JUCE keeps such a
// window within the limits only when it resizes the window itself; it sends a
// window manager no limits for it, and when the window system resizes it (a
// window manager, a tiling layout) JUCE lays the editor out at a legal size
// but leaves the native window at the size it was given, which then clips the
// editor. So after every move or resize this window sends the window manager
// its limits and, where the native size differs from the one JUCE chose, asks
// for that size again (a few times for each size it was given, so a window
// manager that insists is not fought forever). JUCE also replaces the limits
// when it places the window for a first picture, with no move or resize to
// tell of it, so they are looked at twice a second too, from the opening and
// from every move or resize until they have stood for three seconds.
//
// A window manager that will not give the window its size (one that
// maximises it, or tiles it) has the last word: once it has refused a size
// three times the window takes the size it was given, and the editor,
// at the largest size it may take there, sits centred on the skin's
// faceplate colour. Given another size, the window follows the editor's
// size again.
class StandaloneWindow final : public juce::StandaloneFilterWindow,
                               private juce::AsyncUpdater,
                               private juce::Timer
{
public:
    StandaloneWindow (const juce::String& title, juce::Colour background, std::unique_ptr<juce::StandalonePluginHolder> holder);
    ~StandaloneWindow() override;

    void resized() override;
    void moved() override;
    void paint (juce::Graphics&) override;

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;
    // Returns whether the window already was as it should be.
    bool keepToLimits();

    // Takes the size the window system gave, with the editor centred in it.
    void surroundEditor (juce::ComponentPeer& peer);
    // The editor at the largest size it may take in the window, centred,
    // when surroundedSide has a side for it.
    void centreEditor();
    // The editor's side in a window of this size with the editor centred
    // in it; nothing when the editor fills such a window or cannot fit in it.
    std::optional<int> surroundedSide (juce::Point<int> windowSize) const;
    juce::AudioProcessorEditor* editor() const;
    // The colour the skin shown fills its panel with, around its art.
    juce::Colour faceplateColour() const;

    // Whether the window has taken a window manager's size larger than the
    // editor's, with the editor centred on the faceplate colour, and that
    // size in physical pixels.
    bool surrounding = false;
    juce::Point<int> surroundedSize;
    // The skin switch, whose clicks change the faceplate colour. (JUCE's
    // plug-in headers above define Component as juce::Component.)
    struct SkinSwitchWatch final : juce::Button::Listener
    {
        explicit SkinSwitchWatch (Component& windowToRepaint)
            : window (windowToRepaint)
        {}
        ~SkinSwitchWatch() override { watch (nullptr); }
        void watch (juce::Button* skinSwitch);
        void buttonClicked (juce::Button*) override { window.repaint(); }

        Component& window;
        Component::SafePointer<juce::Button> watched;
    };
    SkinSwitchWatch skinSwitchWatch { *this };

    // The size the window system last held against ours, and how often we
    // have asked for ours since.
    juce::Point<int> refusedSize;
    int requests = 0;
    // Checks in a row that found nothing to do.
    int calmChecks = 0;
};
