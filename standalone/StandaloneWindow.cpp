#include "standalone/StandaloneWindow.h"

#include "standalone/NativeWindowSize.h"

namespace
{
// A window manager that keeps giving the window one size it cannot take is
// asked for the window's own no more than this many times.
constexpr int maximumRequests = 3;
} // namespace

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::Colour background,
                                    std::unique_ptr<juce::StandalonePluginHolder> holder)
    : juce::StandaloneFilterWindow (title, background, std::move (holder))
{
    // Before the window is first shown, so a window manager places it knowing
    // its limits.
    keepToLimits();
    startTimer (500);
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
}

void StandaloneWindow::timerCallback()
{
    keepToLimits();
}

void StandaloneWindow::keepToLimits()
{
    auto* peer = getPeer();
    auto* processor = getAudioProcessor();
    auto* editor = processor != nullptr ? processor->getActiveEditor() : nullptr;
    auto* limits = editor != nullptr ? editor->getConstrainer() : nullptr;
    if (peer == nullptr || limits == nullptr || isMinimised())
        return;

    // A size from outside reaches the editor, which takes the nearest it may;
    // the window around it, though, keeps the size it was given unless the
    // editor's size changed. Here it takes the editor's.
    setBoundsConstrained (getBounds());

    const auto given = windowSystemSize (*peer);
    if (given == peerSize (*peer))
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
    }

    const WindowSizeLimits windowLimits { { getWidth() - editor->getWidth(), getHeight() - editor->getHeight() },
                                          limits->getMinimumWidth(),
                                          limits->getMaximumWidth() };
    if (! hasSizeHints (*peer, windowLimits))
        sendSizeHints (*peer, windowLimits);
}
