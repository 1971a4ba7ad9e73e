#include "mainwindow/Tray.h"

std::unique_ptr<Tray> makeTray(MainWindowControl& owner) {
    if (auto tray = makeStatusNotifierTray(owner))
        return tray;
    if (auto tray = makeToolkitTray(owner))
        return tray;
    return makeWindowOnlyTray();
}
