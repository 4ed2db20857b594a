// The least an embedded editor can be: an LV2 plug-in that passes its audio
// through, with an X11 UI that fills its window with one colour and otherwise
// only answers the host's idle calls, reading its window's events there as
// JUCE's LV2 UI does. bench/host_cpu.sh runs it in the same host as the
// plug-in, so the host's own cost of an embedded, idle-driven UI (the floor
// under any editor's figure) is measured beside ours.
// The window's side comes from EMBERLINE_STILL_UI_SIDE (default 600).
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
constexpr const char* pluginUri = "urn:corvane:bench:still-ui";
constexpr const char* uiUri = "urn:corvane:bench:still-ui#ui";
constexpr std::uint32_t channels = 2;

// The plug-in: inputs on ports 0 and 1, outputs on 2 and 3.
struct PassThrough
{
    const float* in[channels] {};
    float* out[channels] {};
};

LV2_Handle instantiate (const LV2_Descriptor*, double, const char*, const LV2_Feature* const*)
{
    return new (std::nothrow) PassThrough;
}

void connectPort (LV2_Handle handle, std::uint32_t port, void* data)
{
    auto& plugin = *static_cast<PassThrough*> (handle);
    if (port < channels)
        plugin.in[port] = static_cast<const float*> (data);
    else if (port < 2 * channels)
        plugin.out[port - channels] = static_cast<float*> (data);
}

void run (LV2_Handle handle, std::uint32_t frames)
{
    auto& plugin = *static_cast<PassThrough*> (handle);
    for (std::uint32_t c = 0; c < channels; ++c)
        if (plugin.in[c] != nullptr && plugin.out[c] != nullptr && plugin.in[c] != plugin.out[c])
            std::memmove (plugin.out[c], plugin.in[c], frames * sizeof (float));
}

void cleanup (LV2_Handle handle)
{
    delete static_cast<PassThrough*> (handle);
}

// The UI: a window of its own on a display connection of its own.
struct StillUi
{
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    int side = 600;
};

const void* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (; features != nullptr && *features != nullptr; ++features)
        if (std::strcmp ((*features)->URI, uri) == 0)
            return (*features)->data;
    return nullptr;
}

void cleanupUi (LV2UI_Handle handle)
{
    auto* ui = static_cast<StillUi*> (handle);
    if (ui->display != nullptr)
    {
        if (ui->gc != nullptr)
            XFreeGC (ui->display, ui->gc);
        if (ui->window != 0)
            XDestroyWindow (ui->display, ui->window);
        XCloseDisplay (ui->display);
    }
    delete ui;
}

LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function, LV2UI_Controller,
                            LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    const auto parent = reinterpret_cast<Window> (findFeature (features, LV2_UI__parent));
    auto* ui = new (std::nothrow) StillUi;
    if (ui == nullptr || parent == 0 || (ui->display = XOpenDisplay (nullptr)) == nullptr)
    {
        cleanupUi (ui);
        return nullptr;
    }
    const char* sideText = std::getenv ("EMBERLINE_STILL_UI_SIDE");
    if (const int side = sideText != nullptr ? std::atoi (sideText) : 0; side > 0)
        ui->side = side;

    const int screen = DefaultScreen (ui->display);
    ui->window = XCreateSimpleWindow (ui->display, parent, 0, 0, static_cast<unsigned> (ui->side), static_cast<unsigned> (ui->side), 0, 0,
                                      BlackPixel (ui->display, screen));
    XSelectInput (ui->display, ui->window, ExposureMask | StructureNotifyMask);
    ui->gc = XCreateGC (ui->display, ui->window, 0, nullptr);
    XSetForeground (ui->display, ui->gc, 0x2a2622);
    XMapRaised (ui->display, ui->window);
    XFlush (ui->display);

    if (auto* resize = static_cast<const LV2UI_Resize*> (findFeature (features, LV2_UI__resize)))
        resize->ui_resize (resize->handle, ui->side, ui->side);
    *widget = reinterpret_cast<LV2UI_Widget> (ui->window);
    return ui;
}

int idle (LV2UI_Handle handle)
{
    auto* ui = static_cast<StillUi*> (handle);
    while (XPending (ui->display) > 0)
    {
        XEvent event;
        XNextEvent (ui->display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            XFillRectangle (ui->display, ui->window, ui->gc, 0, 0, static_cast<unsigned> (ui->side), static_cast<unsigned> (ui->side));
    }
    XFlush (ui->display);
    return 0;
}

const void* uiExtensionData (const char* uri)
{
    static const LV2UI_Idle_Interface idleInterface { idle };
    return std::strcmp (uri, LV2_UI__idleInterface) == 0 ? &idleInterface : nullptr;
}

const LV2_Descriptor pluginDescriptor { pluginUri, instantiate, connectPort, nullptr, run, nullptr, cleanup, nullptr };
const LV2UI_Descriptor uiDescriptor { uiUri, instantiateUi, cleanupUi, nullptr, uiExtensionData };
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (std::uint32_t index)
{
    return index == 0 ? &pluginDescriptor : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (std::uint32_t index)
{
    return index == 0 ? &uiDescriptor : nullptr;
}
