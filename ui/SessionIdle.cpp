/*
 * Reads the session's idle time from the X screen-saver extension over one display connection. The
 * connection is opened in the constructor and closed in the destructor. idleMs gives -1 when there
 * is no display or no extension, or when the query fails.
 */
#include "ui/SessionIdle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

XSessionIdle::XSessionIdle() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    available_ = XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0;
    // Kept even when the extension is missing, so the destructor still closes the connection.
    display_ = display;
}

XSessionIdle::~XSessionIdle() {
    if (display_ != nullptr) {
        XCloseDisplay(static_cast<Display*>(display_));
    }
}

std::int64_t XSessionIdle::idleMs() {
    if (!available_) {
        return -1;
    }
    Display* display = static_cast<Display*>(display_);
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr) {
        return -1;
    }
    std::int64_t idle = -1;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0) {
        // The extension reports idle time in milliseconds.
        idle = static_cast<std::int64_t>(info->idle);
    }
    XFree(info);
    return idle;
}
