#include "standalone/StandaloneWindow.h"

#include "standalone/NativeWindowSize.h"

namespace
{
// A window manager that keeps giving the window one size it cannot take is
// asked for the window's own no more than this many times.
constexpr int maximumRequests = 3;
// How often, and how many times in a row, the window is looked at after it
// was shown, moved or resized before it is taken to be at rest.
constexpr int checkIntervalMs = 500;
constexpr int restfulChecks = 6;
} // namespace

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::Colour background,
                                    std::unique_ptr<juce::StandalonePluginHolder> holder)
    : juce::StandaloneFilterWindow (title, background, std::move (holder))
{
    // Before the window is first shown, so a window manager places it knowing
    // its limits.
    keepToLimits();
    startTimer (checkIntervalMs);
}

StandaloneWindow::~StandaloneWindow()
{
    stopTimer();
    cancelPendingUpdate();
}

void StandaloneWindow::resized()
{
    juce::StandaloneFilterWindow::resized();
    triggerAsyncUpdate();
}

void StandaloneWindow::moved()
{
    juce::StandaloneFilterWindow::moved();
    triggerAsyncUpdate();
}

void StandaloneWindow::handleAsyncUpdate()
{
    keepToLimits();
    // A move or resize may be followed by JUCE placing the window anew.
    calmChecks = 0;
    if (! isTimerRunning())
        startTimer (checkIntervalMs);
}

void StandaloneWindow::timerCallback()
{
    // A window left alone costs nothing once it has been at rest a while.
    calmChecks = keepToLimits() ? calmChecks + 1 : 0;
    if (calmChecks >= restfulChecks)
        stopTimer();
}

bool StandaloneWindow::keepToLimits()
{
    auto* peer = getPeer();
    auto* processor = getAudioProcessor();
    auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
    auto* limits = editor != nullptr ? editor->getConstrainer() : nullptr;
    if (peer == nullptr || limits == nullptr || isMinimised())
        return false;

    // A size from outside reaches the editor, which takes the nearest it may;
    // the window around it, though, keeps the size it was given unless the
    // editor's size changed. Here it takes the editor's.
    setBoundsConstrained (getBounds());

    const auto given = windowSystemSize (*peer);
    bool calm = given == peerSize (*peer);
    if (calm)
    {
        refusedSize = {};
        requests = 0;
    }
    else
    {
        if (given != refusedSize)
        {
            refusedSize = given;
            requests = 0;
        }
        if (requests < maximumRequests)
        {
            ++requests;
            requestPeerBounds (*peer);
        }
        else
        {
            calm = true; // nothing more will be asked of this window manager
        }
    }

    const WindowSizeLimits windowLimits { { getWidth() - editor->getWidth(), getHeight() - editor->getHeight() },
                                          limits->getMinimumWidth(),
                                          limits->getMaximumWidth() };
    if (! hasSizeHints (*peer, windowLimits))
    {
        sendSizeHints (*peer, windowLimits);
        calm = false;
    }
    return calm;
}
