/*
 * Inspects the X server from outside the program under test, opening a fresh display connection
 * for each query and closing it afterwards. collect walks the window tree from the root and
 * records each window that has a WM_CLASS hint. It marks every window below one of class "trayer"
 * as docked. The filters all build on the list allWindows returns. activate and requestClose post
 * client messages for the window manager or the window's own client to act on.
 */
#include "support/XWindows.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace xprobe {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Asks for up to 1024 32-bit units of _NET_WM_NAME typed UTF8_STRING, and falls back to WM_NAME
// only when that yields nothing.
std::string netWmName(Display* display, Window window) {
    Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    if (text.empty()) {
        char* plain = nullptr;
        if (XFetchName(display, window, &plain) && plain != nullptr) {
            text = plain;
            XFree(plain);
        }
    }
    return text;
}

// Xlib returns format-32 properties as an array of long, hence the cast; the first WM_STATE field
// is the state. A missing property reads as not iconic.
bool iconicState(Display* display, Window window) {
    Atom state = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(display, window, state, 0, 2, False, state, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr) {
        iconic =
            format == 32 && count >= 1 &&
            reinterpret_cast<unsigned long*>(data)[0] == static_cast<unsigned long>(IconicState);
        XFree(data);
    }
    return iconic;
}

// Sends a client message of `type` about `window` to `target` (the root window for the window
// manager).
void sendMessage(Window window, const char* type, Window target, long mask,
                 std::initializer_list<long> values) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    // data.l holds five longs; the callers here pass at most three.
    int i = 0;
    for (long value : values) {
        event.xclient.data.l[i++] = value;
    }
    XSendEvent(display, target == None ? DefaultRootWindow(display) : target, False, mask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

// A window without a class hint is not recorded, but its children are still walked. The trayer
// window keeps the docked flag it inherited; only its descendants are marked docked.
void collect(Display* display, Window window, bool docked, std::vector<XWindow>& out) {
    XClassHint hint{};
    bool trayHost = false;
    if (XGetClassHint(display, window, &hint)) {
        trayHost = hint.res_class != nullptr && sameIgnoringCase(hint.res_class, "trayer");
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, window, &attributes)) {
            XWindow found;
            found.id = window;
            found.className = hint.res_class ? hint.res_class : "";
            found.title = netWmName(display, window);
            found.viewable = attributes.map_state == IsViewable;
            found.overrideRedirect = attributes.override_redirect;
            found.docked = docked;
            found.iconic = iconicState(display, window);
            found.width = attributes.width;
            found.height = attributes.height;
            // x and y become the window's origin in root coordinates; the returned child is
            // unused.
            Window child = 0;
            XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &found.x,
                                  &found.y, &child);
            out.push_back(found);
        }
        if (hint.res_name) {
            XFree(hint.res_name);
        }
        if (hint.res_class) {
            XFree(hint.res_class);
        }
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            // Pre-order: a parent precedes its children, which XQueryTree lists bottom to top.
            collect(display, children[i], docked || trayHost, out);
        }
        if (children) {
            XFree(children);
        }
    }
}

} // namespace

std::vector<XWindow> allWindows() {
    std::vector<XWindow> windows;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return windows;
    }
    collect(display, DefaultRootWindow(display), false, windows);
    XCloseDisplay(display);
    return windows;
}

// An empty titlePrefix matches every title, since rfind at position 0 always finds the empty
// string.
std::vector<XWindow> viewableWindows(const std::string& className, const std::string& titlePrefix) {
    std::vector<XWindow> found;
    for (const XWindow& window : allWindows()) {
        if (window.viewable && sameIgnoringCase(window.className, className) &&
            window.title.rfind(titlePrefix, 0) == 0) {
            found.push_back(window);
        }
    }
    return found;
}

// Takes the first docked match in tree order; icon stays unchanged when none is found.
bool findTrayIcon(const std::string& className, XWindow& icon) {
    for (const XWindow& window : viewableWindows(className)) {
        if (window.docked) {
            icon = window;
            return true;
        }
    }
    return false;
}

int trayIconCount(const std::string& className) {
    int count = 0;
    for (const XWindow& window : viewableWindows(className)) {
        count += window.docked ? 1 : 0;
    }
    return count;
}

std::vector<XWindow> windowsOf(const std::string& className, const std::string& titlePrefix) {
    std::vector<XWindow> found;
    for (const XWindow& window : allWindows()) {
        if (sameIgnoringCase(window.className, className) &&
            window.title.rfind(titlePrefix, 0) == 0) {
            found.push_back(window);
        }
    }
    return found;
}

// The data is source, timestamp and 0 for the requester's active window. Sent to the root with
// both substructure masks, it reaches the window manager.
void activate(unsigned long window) {
    // Source 2: a pager or taskbar, which the window manager obeys at once.
    sendMessage(window, "_NET_ACTIVE_WINDOW", None,
                SubstructureRedirectMask | SubstructureNotifyMask, {2, CurrentTime, 0});
}

// The display is opened only to intern WM_DELETE_WINDOW; atoms are server-wide, so the value holds
// on sendMessage's own connection. With an empty event mask XSendEvent delivers to the client that
// created the window.
void requestClose(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    const long deleteWindow = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XCloseDisplay(display);
    sendMessage(window, "WM_PROTOCOLS", window, NoEventMask, {deleteWindow, CurrentTime});
}

} // namespace xprobe
