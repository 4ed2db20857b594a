#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the window system (X11) knows of a desktop window's size, beyond what
// JUCE tells it. All sizes are the window's own, title bar and border
// included: the limits in JUCE's logical pixels, the sizes read back in
// physical ones. Message thread only.

// The sizes a window manager may give the window: from minimum to maximum,
// keeping the part beyond `base` square.
struct WindowSizeLimits
{
    juce::Point<int> base;
    int minimumSide = 0;
    int maximumSide = 0;
};

// Sends the limits to the window manager as the window's normal hints, with its
// present place and size as JUCE sends them.
void sendSizeHints (juce::ComponentPeer& peer, const WindowSizeLimits& limits);

// Whether the window's normal hints carry these limits (JUCE replaces the
// hints whenever it places the window, without limits).
bool hasSizeHints (juce::ComponentPeer& peer, const WindowSizeLimits& limits);

// The size the window system has given the window and the one the peer
// holds, both in physical pixels.
juce::Point<int> windowSystemSize (juce::ComponentPeer& peer);
juce::Point<int> peerSize (juce::ComponentPeer& peer);

// Asks the window system for the peer's place and size again.
void requestPeerBounds (juce::ComponentPeer& peer);

// Has JUCE handle the window system's events that are already read from the
// connection but not yet handled, and returns whether there were any. Reading
// a size from the window system (windowSystemSize) reads every event sent
// before the answer too, so a resize from outside can be in hand while JUCE
// has not yet heard of it, and would not until the next event arrived.
bool handleWaitingWindowEvents();
