/*
 * Takes the first tray the desktop offers, in fixed order; the window-only kind always succeeds.
 */
#include "mainwindow/Tray.h"

std::unique_ptr<Tray> makeTray(MainWindowControl& owner, SessionBus& bus) {
    if (auto tray = makeStatusNotifierTray(owner, bus)) {
        return tray;
    }
    if (auto tray = makeToolkitTray(owner)) {
        return tray;
    }
    return makeWindowOnlyTray();
}
