/*
 * Measures the time since the last user input through the X screen saver extension. The
 * constructor opens one display connection and notes whether the server has the extension; idleMs
 * asks the server on each call and gives -1 when there is no display, no extension or a failed
 * query.
 */
#include "platform/InputIdle.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

struct InputIdle::Impl {
    Display* display = nullptr;
    bool available = false;
};

InputIdle::InputIdle() : impl_(std::make_unique<Impl>()) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return;
    }
    int eventBase = 0;
    int errorBase = 0;
    impl_->available = XScreenSaverQueryExtension(display, &eventBase, &errorBase) != 0;
    impl_->display = display;
}

InputIdle::~InputIdle() {
    if (impl_->display != nullptr) {
        XCloseDisplay(impl_->display);
    }
}

std::int64_t InputIdle::idleMs() {
    if (!impl_->available) {
        return -1;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr) {
        return -1;
    }
    std::int64_t idle = -1;
    if (XScreenSaverQueryInfo(impl_->display, DefaultRootWindow(impl_->display), info) != 0) {
        idle = static_cast<std::int64_t>(info->idle);
    }
    XFree(info);
    return idle;
}
