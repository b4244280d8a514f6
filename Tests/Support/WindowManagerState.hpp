#pragma once

#include <gdk/x11/gdkx.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace tolm::test {

// The windows a root-window property of the window manager lists
// ("_NET_CLIENT_LIST_STACKING", bottom first; "_NET_ACTIVE_WINDOW"), read from
// the X server now; empty when the property is not set.
inline std::vector<::Window> windowManagerList(GdkDisplay* display, const char* property)
{
    Display* x = gdk_x11_display_get_xdisplay(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<::Window> windows;
    if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, property, False), 0, 4096, False, XA_WINDOW,
                           &type, &format, &count, &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        windows.assign(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return windows;
}

// Whether a window manager runs on this X display (it names its check window).
inline bool windowManagerRunning(GdkDisplay* display)
{
    return GDK_IS_X11_DISPLAY(display) && !windowManagerList(display, "_NET_SUPPORTING_WM_CHECK").empty();
}

} // namespace tolm::test
