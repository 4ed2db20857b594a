// JUCE's window system layer for X11, with the X headers it declares itself in.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "standalone/NativeWindowSize.h"

#include <juce_events/native/juce_EventLoopInternal_linux.h>

namespace
{
::Window windowOf (juce::ComponentPeer& peer)
{
    // The native handle is the X11 window id carried in a void*, so it goes back through an
    // integer of pointer size rather than being dereferenced.
    return static_cast<::Window> (reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle()));
}

juce::Rectangle<int> physicalBounds (juce::ComponentPeer& peer)
{
    // The peer's bounds are in logical pixels, while the X11 calls here take and return physical
    // ones.
    return juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer.getBounds());
}

int physical (juce::ComponentPeer& peer, int logical)
{
    // For lengths, which have no place on a display to convert: 300 logical pixels at a scale of
    // 1.5 are 450.
    return juce::roundToInt (static_cast<double> (logical) * peer.getPlatformScaleFactor());
}

// The hints for the limits, with the window's present place and size as JUCE
// sends them.
XSizeHints hintsFor (juce::ComponentPeer& peer, const WindowSizeLimits& limits)
{
    const auto bounds = physicalBounds (peer);
    XSizeHints hints {};
    // A window manager heeds just the fields whose flags are set, so a field filled in below
    // without its flag would have no effect.
    hints.flags = USPosition | USSize | PMinSize | PMaxSize | PBaseSize | PAspect;
    hints.x = bounds.getX();
    hints.y = bounds.getY();
    hints.width = bounds.getWidth();
    hints.height = bounds.getHeight();
    hints.base_width = physical (peer, limits.base.x);
    hints.base_height = physical (peer, limits.base.y);
    // The limits are for the whole window, so the base is added to the editor's side. At a scale
    // of 2, a base of 10 by 40 and a minimum side of 300 give a base of 20 by 80 and a minimum of
    // 620 by 680.
    hints.min_width = hints.base_width + physical (peer, limits.minimumSide);
    hints.min_height = hints.base_height + physical (peer, limits.minimumSide);
    hints.max_width = hints.base_width + physical (peer, limits.maximumSide);
    hints.max_height = hints.base_height + physical (peer, limits.maximumSide);
    // Both aspect limits are 1:1. With PBaseSize set, the base is taken off before the ratio is
    // judged, so it is the editor's part that stays square: 620 by 680 less 20 by 80 is 600 by
    // 600.
    hints.min_aspect.x = hints.min_aspect.y = hints.max_aspect.x = hints.max_aspect.y = 1;
    return hints;
}
} // namespace

void sendSizeHints (juce::ComponentPeer& peer, const WindowSizeLimits& limits)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    auto hints = hintsFor (peer, limits);
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x11->xSetWMNormalHints (display, windowOf (peer), &hints);
    // Xlib buffers requests; without the flush the hints could wait there until something else
    // sends them.
    x11->xFlush (display);
}

bool hasSizeHints (juce::ComponentPeer& peer, const WindowSizeLimits& limits)
{
    // WM_NORMAL_HINTS as stored: flags, x, y, width, height, minimum width and
    // height, maximum width and height, increments, aspects, base width and height.
    const auto wanted = hintsFor (peer, limits);
    // The place and present size are left out, as they are no part of the limits. Comparing the
    // flags catches hints that were replaced by ones without limits.
    const long expected[] = { wanted.flags, wanted.min_width, wanted.min_height, wanted.max_width, wanted.max_height,
                              wanted.base_width, wanted.base_height };
    // Where each expected value sits in the stored property, in the same order as the array above.
    // The aspects, at 11 to 14, are covered by their flag alone.
    constexpr int at[] = { 0, 5, 6, 7, 8, 15, 16 };

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const juce::XWindowSystemUtilities::GetXProperty property (juce::XWindowSystem::getInstance()->getDisplay(), windowOf (peer),
                                                               XA_WM_NORMAL_HINTS, 0, 18, false, XA_WM_SIZE_HINTS);
    // The highest index read is 16, so 17 items are enough, though 18 are asked for.
    if (! property.success || property.actualFormat != 32 || property.numItems < 17)
        return false;
    // Xlib hands out items of format 32 as longs, even where a long has 64 bits, so int32_t would
    // read the wrong places.
    const auto* stored = reinterpret_cast<const long*> (property.data);
    for (size_t i = 0; i < std::size (at); ++i)
        if (stored[at[i]] != expected[i])
            return false;
    return true;
}

juce::Point<int> windowSystemSize (juce::ComponentPeer& peer)
{
    const auto bounds = juce::XWindowSystem::getInstance()->getWindowBounds (windowOf (peer), 0);
    return { bounds.getWidth(), bounds.getHeight() };
}

juce::Point<int> peerSize (juce::ComponentPeer& peer)
{
    const auto bounds = physicalBounds (peer);
    return { bounds.getWidth(), bounds.getHeight() };
}

void requestPeerBounds (juce::ComponentPeer& peer)
{
    // JUCE replaces the hints as it places the window, so the limits have to be checked after this
    // call, as keepToLimits does. The false says the window is not full screen.
    juce::XWindowSystem::getInstance()->setBounds (windowOf (peer), physicalBounds (peer), false);
}

bool handleWaitingWindowEvents()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // QueuedAlready counts the events Xlib holds in memory and reads nothing more from the
        // connection.
        if (x11->xEventsQueued (display, QueuedAlready) == 0)
            return false;
        connection = x11->xConnectionNumber (display);
    }
    // JUCE's own handler for the connection, as when it has news to read.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (connection);
    // True tells keepToLimits to leave the size alone for now, since the peer's size may just have
    // changed.
    return true;
}
