#include "mainwindow/WorkArea.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <optional>
#include <vector>

// wxGTK under X11 knows only the whole monitor where no window manager publishes a work area; the
// docks' own reservations are read from the X server then. wxMSW's client area is the monitor's
// work area (the screen less the taskbar), so it needs nothing more.
#ifdef __WXGTK__
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

// One CARDINAL list property of an X window, or nothing.
std::vector<long> cardinals(Display* display, Window window, const char* name, long most) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, atom, 0, most, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && data != nullptr) {
        const long* numbers = reinterpret_cast<const long*>(data);
        values.assign(numbers, numbers + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

// Where no window manager publishes a work area (_NET_WORKAREA) on X11, the one the docks on the
// screen leave free (their _NET_WM_STRUT_PARTIAL or _NET_WM_STRUT), in the toolkit's units: a
// tray bar such as trayer reserves its strip even without a window manager, and the toolkit
// then knows only the whole monitor.
std::optional<ScreenRect> workAreaOfBareDocks(const wxRect& monitor) {
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    if (gdkDisplay == nullptr || !GDK_IS_X11_DISPLAY(gdkDisplay)) {
        return std::nullopt;
    }
    Display* display = GDK_DISPLAY_XDISPLAY(gdkDisplay);
    const Window root = DefaultRootWindow(display);
    if (!cardinals(display, root, "_NET_WORKAREA", 4).empty()) {
        return std::nullopt;
    }

    // Docks may go away while they are looked at: their errors are expected, not fatal.
    gdk_x11_display_error_trap_push(gdkDisplay);
    std::vector<EdgeReservation> docks;
    Window rootAgain = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, root, &rootAgain, &parent, &children, &count) != 0) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
                attributes.map_state != IsViewable) {
                continue;
            }
            std::vector<long> strut = cardinals(display, children[i], "_NET_WM_STRUT_PARTIAL", 12);
            if (strut.size() < 4) {
                strut = cardinals(display, children[i], "_NET_WM_STRUT", 4);
            }
            if (strut.size() >= 4) {
                docks.push_back({static_cast<int>(strut[0]), static_cast<int>(strut[1]),
                                 static_cast<int>(strut[2]), static_cast<int>(strut[3])});
            }
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    if (docks.empty()) {
        return std::nullopt;
    }

    // X counts physical pixels, the toolkit scaled ones (GDK_SCALE).
    const int scale = std::max(1, gdk_window_get_scale_factor(gdk_get_default_root_window()));
    const ScreenRect physical{monitor.x * scale, monitor.y * scale, monitor.width * scale,
                              monitor.height * scale};
    const ScreenRect free =
        workAreaLeftByDocks(DisplayWidth(display, DefaultScreen(display)),
                            DisplayHeight(display, DefaultScreen(display)), physical, docks);
    const int right = (free.x + free.width) / scale;
    const int bottom = (free.y + free.height) / scale;
    const int left = (free.x + scale - 1) / scale;
    const int top = (free.y + scale - 1) / scale;
    return ScreenRect{left, top, right - left, bottom - top};
}

} // namespace
#else
namespace {

std::optional<ScreenRect> workAreaOfBareDocks(const wxRect&) {
    return std::nullopt;
}

} // namespace
#endif

namespace {

wxDisplay displayOf(const wxWindow* window) {
    const int index = wxDisplay::GetFromWindow(window);
    return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index));
}

} // namespace

ScreenRect workAreaOf(const wxWindow* window) {
    const wxRect area = displayOf(window).GetClientArea();
    return {area.x, area.y, area.width, area.height};
}

ScreenRect balloonAreaOf(const wxWindow* window) {
    const wxDisplay display = displayOf(window);
    const wxRect area = display.GetClientArea();
    if (area == display.GetGeometry()) {
        if (const std::optional<ScreenRect> docks = workAreaOfBareDocks(area)) {
            return *docks;
        }
    }
    return {area.x, area.y, area.width, area.height};
}

void fitIntoWorkArea(wxTopLevelWindow* window, int gapX, int gapY) {
    const wxSize size = window->GetSize();
    const wxSize minimum = window->GetMinSize();
    const ScreenSize fitted =
        sizeWithinWorkArea(workAreaOf(window), {size.x, size.y},
                           {std::max(minimum.x, 0), std::max(minimum.y, 0)}, gapX, gapY);
    if (fitted.width != size.x || fitted.height != size.y) {
        window->SetSize(fitted.width, fitted.height);
    }
}
