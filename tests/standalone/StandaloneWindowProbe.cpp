// Starts the Standalone on the display in $DISPLAY (a private Xvfb without a
// window manager), resizes its window as a window manager would and reports
// what the window became. No judgement here; StandaloneWindowTest judges.
//   standalone_window_probe STANDALONE WIDTHxHEIGHT...
//   standalone_window_probe STANDALONE --insist WIDTHxHEIGHT PICTURE.ppm
// Prints
//   opened W H                   the window's size once it is shown
//   asked W H got W H            per requested size, once the window has
//                                answered (or the wait has run out)
//   hints MINW MINH MAXW MAXH    the size limits the window gives a window
//                                manager (zeros where it gives none)
// or, with --insist, as a window manager that maximises the window and gives
// it that size whatever it asks for,
//   insisted W H got W H         once the window has kept a size a while,
// with the window's pixels then written to PICTURE.ppm (binary PPM), and
// once the window manager has let go and resized the window again,
//   restored W H got W H
// Exit status: 0 reported, 10 bad arguments, 11 no display, 12 no window that
// comes to rest with its size limits, 13 no picture written (so they differ
// from a failing xvfb-run's own).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
using namespace std::chrono_literals;

constexpr auto patience = 30s;
const char* const windowTitle = "CorvaneModel Emberline";

struct Size
{
    int width = 0;
    int height = 0;
    bool operator== (const Size&) const = default;
};

bool waitFor (const std::function<bool()>& condition)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + patience;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;
        std::this_thread::sleep_for (20ms);
    }
    return true;
}

// The title's bytes, whatever encoding the property claims (JUCE writes UTF-8).
bool hasTitle (Display* display, Window window)
{
    XTextProperty name {};
    if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
        return false;
    const bool matches = name.format == 8 && std::string (reinterpret_cast<const char*> (name.value), name.nitems) == windowTitle;
    XFree (name.value);
    return matches;
}

bool isShown (Display* display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The Standalone's shown top-level window, if there is one yet.
std::optional<Window> findWindow (Display* display)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<Window> found;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && ! found; ++i)
            if (hasTitle (display, children[i]) && isShown (display, children[i]))
                found = children[i];
        if (children != nullptr)
            XFree (children);
    }
    return found;
}

Size sizeOf (Display* display, Window window)
{
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, window, &attributes);
    return { attributes.width, attributes.height };
}

// The window's normal hints, if they carry size limits.
std::optional<XSizeHints> limitsOf (Display* display, Window window)
{
    XSizeHints hints {};
    long supplied = 0;
    if (XGetWMNormalHints (display, window, &hints, &supplied) == 0 || (hints.flags & PMinSize) == 0)
        return std::nullopt;
    return hints;
}

// Whether the window is at rest: it has sent its limits after its last
// resize (they name the size it has) and nothing has changed for a while.
bool settles (Display* display, Window window)
{
    const auto restedSince = [&]
    {
        const auto hints = limitsOf (display, window);
        return hints.has_value() && sizeOf (display, window) == Size { hints->width, hints->height };
    };
    return waitFor ([&]
    {
        for (int poll = 0; poll < 25; ++poll, std::this_thread::sleep_for (20ms))
            if (! restedSince())
                return false;
        return true;
    });
}

// Gives the window `size` once, as a window manager would, and returns the
// size it has once it has answered and come to rest.
Size resizeOnce (Display* display, Window window, Size size)
{
    XResizeWindow (display, window, static_cast<unsigned int> (size.width), static_cast<unsigned int> (size.height));
    XSync (display, False);
    // The window answers a size it cannot take with one of its own.
    waitFor ([&] { return ! (sizeOf (display, window) == size); });
    settles (display, window);
    return sizeOf (display, window);
}

// Gives the window `size` at the screen's top left as a window manager
// maximising it would (all of it on the screen, to be read back), and from
// then on is that window manager: the window's own requests for a size come
// here and are refused without a word, as a window manager does with a
// maximised window; other windows' are granted. Returns once the window has
// asked for nothing for a while.
void insistOn (Display* display, Window window, Size size)
{
    XSelectInput (display, DefaultRootWindow (display), SubstructureRedirectMask);
    XMoveResizeWindow (display, window, 0, 0, static_cast<unsigned int> (size.width), static_cast<unsigned int> (size.height));
    XSync (display, False);

    using Clock = std::chrono::steady_clock;
    auto quietSince = Clock::now();
    waitFor ([&] {
        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);
            if (event.type == ConfigureRequest && event.xconfigurerequest.window == window)
            {
                quietSince = Clock::now();
            }
            else if (event.type == ConfigureRequest)
            {
                const auto& request = event.xconfigurerequest;
                XWindowChanges changes { request.x, request.y, request.width, request.height, request.border_width, request.above, request.detail };
                XConfigureWindow (display, request.window, static_cast<unsigned int> (request.value_mask), &changes);
            }
            else if (event.type == MapRequest)
            {
                XMapWindow (display, event.xmaprequest.window);
            }
        }
        return Clock::now() - quietSince > 2s;
    });
}

// The window's pixels as a binary PPM.
bool writePicture (Display* display, Window window, const char* path)
{
    const auto size = sizeOf (display, window);
    XImage* image = XGetImage (display, window, 0, 0, static_cast<unsigned int> (size.width),
                               static_cast<unsigned int> (size.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return false;
    FILE* file = std::fopen (path, "wb");
    bool written = file != nullptr;
    if (written)
    {
        std::fprintf (file, "P6\n%d %d\n255\n", size.width, size.height);
        const auto channel = [] (unsigned long pixel, unsigned long mask) {
            int shift = 0;
            while (mask != 0 && (mask & 1) == 0)
            {
                mask >>= 1;
                ++shift;
            }
            return static_cast<unsigned char> ((pixel >> shift) & mask);
        };
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                const unsigned char rgb[] = { channel (pixel, image->red_mask), channel (pixel, image->green_mask),
                                              channel (pixel, image->blue_mask) };
                std::fwrite (rgb, 1, sizeof (rgb), file);
            }
        written = std::fclose (file) == 0;
    }
    XDestroyImage (image);
    return written;
}

std::optional<Size> parseSize (const char* text)
{
    Size size;
    char tail = 0;
    if (std::sscanf (text, "%dx%d%c", &size.width, &size.height, &tail) != 2 || size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

class Standalone
{
public:
    explicit Standalone (const char* path)
    {
        char* const argv[] = { const_cast<char*> (path), nullptr };
        if (posix_spawn (&pid, path, nullptr, nullptr, argv, environ) != 0)
            pid = 0;
    }

    ~Standalone()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    Standalone (const Standalone&) = delete;
    Standalone& operator= (const Standalone&) = delete;

private:
    pid_t pid = 0;
};
} // namespace

int main (int argc, char** argv)
{
    const bool insisting = argc == 5 && std::strcmp (argv[2], "--insist") == 0;
    std::vector<Size> requests;
    for (int i = insisting ? 3 : 2; i < (insisting ? 4 : argc); ++i)
        if (const auto size = parseSize (argv[i]))
            requests.push_back (*size);
    if (argc < 3 || requests.size() != static_cast<size_t> (insisting ? 1 : argc - 2))
        return 10;

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return 11;

    const Standalone standalone (argv[1]);
    std::optional<Window> window;
    if (! waitFor ([&] { return (window = findWindow (display)).has_value(); }) || ! settles (display, *window))
        return 12;

    const auto opened = sizeOf (display, *window);
    std::printf ("opened %d %d\n", opened.width, opened.height);
    std::fflush (stdout);

    if (insisting)
    {
        insistOn (display, *window, requests.front());
        const auto got = sizeOf (display, *window);
        // What the window shows once it has painted its new size.
        std::this_thread::sleep_for (500ms);
        std::printf ("insisted %d %d got %d %d\n", requests.front().width, requests.front().height, got.width, got.height);
        std::fflush (stdout);
        const bool written = writePicture (display, *window, argv[4]);

        // The window manager lets go (the window is restored) and the window
        // is given a size the editor cannot fill.
        XSelectInput (display, DefaultRootWindow (display), 0);
        const Size restored { opened.width + 300, opened.height + 200 };
        const auto after = resizeOnce (display, *window, restored);
        std::printf ("restored %d %d got %d %d\n", restored.width, restored.height, after.width, after.height);
        std::fflush (stdout);
        XCloseDisplay (display);
        return written ? 0 : 13;
    }

    for (const auto& request : requests)
    {
        const auto got = resizeOnce (display, *window, request);
        std::printf ("asked %d %d got %d %d\n", request.width, request.height, got.width, got.height);
        std::fflush (stdout);
    }

    std::optional<XSizeHints> limits;
    waitFor ([&] { return (limits = limitsOf (display, *window)).has_value(); });
    const auto hints = limits.value_or (XSizeHints {});
    const bool maximum = (hints.flags & PMaxSize) != 0;
    std::printf ("hints %d %d %d %d\n", hints.min_width, hints.min_height,
                 maximum ? hints.max_width : 0, maximum ? hints.max_height : 0);
    std::fflush (stdout);

    XCloseDisplay (display);
    return 0;
}
