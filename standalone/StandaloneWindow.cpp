#include "standalone/StandaloneWindow.h"

#include "standalone/NativeWindowSize.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
// A window manager that keeps giving the window one size it cannot take is
// asked for the window's own no more than this many times.
constexpr int maximumRequests = 3;
// How often, and how many times in a row, the window is looked at after it
// was shown, moved or resized before it is taken to be at rest.
constexpr int checkIntervalMs = 500;
constexpr int restfulChecks = 6;

// The editor's skin switch (the button it names "skin"), or null.
juce::Button* findSkinSwitch (Component& editor)
{
    std::vector<Component*> waiting { &editor };
    while (! waiting.empty())
    {
        auto* component = waiting.back();
        waiting.pop_back();
        if (auto* button = dynamic_cast<juce::Button*> (component); button != nullptr && button->getComponentID() == "skin")
            return button;
        for (auto* child : component->getChildren())
            waiting.push_back (child);
    }
    return nullptr;
}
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
    if (surrounding)
        centreEditor();
    triggerAsyncUpdate();
}

void StandaloneWindow::paint (juce::Graphics& g)
{
    {
        // JUCE's painting of the title bar leaves the context clipped to it.
        const juce::Graphics::ScopedSaveState titleBar (g);
        juce::StandaloneFilterWindow::paint (g);
    }
    if (surrounding)
    {
        g.setColour (faceplateColour());
        g.fillRect (getContentComponentBorder().subtractedFrom (getLocalBounds()));
    }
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
    auto* shown = editor();
    auto* limits = shown != nullptr ? shown->getConstrainer() : nullptr;
    if (peer == nullptr || limits == nullptr || isMinimised())
        return false;

    if (surrounding && windowSystemSize (*peer) != surroundedSize)
    {
        // A new size from outside: the window follows the editor again, and
        // asks for its own size as before.
        surrounding = false;
        setContentOwned (getContentComponent(), true);
    }

    // A size from outside reaches the editor, which takes the nearest it may;
    // the window around it, though, keeps the size it was given unless the
    // editor's size changed. Here it takes the editor's, unless it has taken
    // the window manager's.
    if (! surrounding)
        setBoundsConstrained (getBounds());

    const auto given = windowSystemSize (*peer);
    bool calm = surrounding || given == peerSize (*peer);
    if (calm)
    {
        refusedSize = {};
        requests = 0;
    }
    else if (handleWaitingWindowEvents())
    {
        // The size differed because JUCE had not yet heard of a new one from
        // outside; asking for ours now would undo it. JUCE has heard of it
        // now, and its resize brings the window back here.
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
            // Nothing more is asked of this window manager: its size is taken.
            surroundEditor (*peer);
            calm = true;
        }
    }

    // What the window adds to the editor: its border and title bar, and
    // what the content holds above the editor.
    const auto border = getContentComponentBorder();
    const WindowSizeLimits windowLimits { { border.getLeftAndRight() + shown->getX(), border.getTopAndBottom() + shown->getY() },
                                          limits->getMinimumWidth(),
                                          limits->getMaximumWidth() };
    if (! hasSizeHints (*peer, windowLimits))
    {
        sendSizeHints (*peer, windowLimits);
        calm = false;
    }
    return calm;
}

juce::AudioProcessorEditor* StandaloneWindow::editor() const
{
    auto* processor = getAudioProcessor();
    return processor != nullptr ? processor->getActiveEditor() : nullptr;
}

std::optional<int> StandaloneWindow::surroundedSide (juce::Point<int> windowSize) const
{
    auto* shown = editor();
    auto* limits = shown != nullptr ? shown->getConstrainer() : nullptr;
    if (limits == nullptr)
        return std::nullopt;

    const auto area = getContentComponentBorder().subtractedFrom (juce::Rectangle<int> (windowSize.x, windowSize.y));
    // What the content holds above the editor (JUCE's bar that tells of a
    // muted input).
    const auto above = shown->getPosition();
    const int side = std::min (std::min (area.getWidth() - above.x, area.getHeight() - above.y), limits->getMaximumWidth());
    if (side < limits->getMinimumWidth() || (area.getWidth() == side + above.x && area.getHeight() == side + above.y))
        return std::nullopt;
    return side;
}

void StandaloneWindow::surroundEditor (juce::ComponentPeer& peer)
{
    const auto given = (windowSystemSize (peer).toDouble() / peer.getPlatformScaleFactor()).roundToInt();
    if (! surroundedSide (given).has_value())
        return;

    // The window keeps its size when the editor's changes.
    surrounding = true;
    surroundedSize = windowSystemSize (peer);
    setContentOwned (getContentComponent(), false);
    skinSwitchWatch.watch (editor() != nullptr ? findSkinSwitch (*editor()) : nullptr);
    setBounds (getBounds().withSize (given.x, given.y));
    repaint();
}

void StandaloneWindow::centreEditor()
{
    auto* content = getContentComponent();
    const auto side = surroundedSide ({ getWidth(), getHeight() });
    if (content == nullptr || ! side.has_value())
        return; // the content fills the window as JUCE laid it out

    // The content lays the editor out in itself.
    const auto above = editor()->getPosition();
    content->setSize (*side + above.x, *side + above.y);
    content->setCentrePosition (getContentComponentBorder().subtractedFrom (getLocalBounds()).getCentre());
}

juce::Colour StandaloneWindow::faceplateColour() const
{
    // The skin switch wears the shown skin's look and feel.
    if (auto* skinSwitch = skinSwitchWatch.watched.getComponent())
        return skinSwitch->findColour (juce::ResizableWindow::backgroundColourId);
    return findColour (juce::ResizableWindow::backgroundColourId);
}

void StandaloneWindow::SkinSwitchWatch::watch (juce::Button* skinSwitch)
{
    if (auto* old = watched.getComponent())
        old->removeListener (this);
    watched = skinSwitch;
    if (skinSwitch != nullptr)
        skinSwitch->addListener (this);
}
