#pragma once
// The tray's menu, the same for every kind of tray: open the main window, the web site, the
// settings, the help, and exit. Its texts are taken in the current language each time it is
// built, and a chosen entry does the same whichever tray showed it.
#include "foundation/WindowIds.h"
#include "platform/StatusNotifierItem.h"

#include <vector>

class MainWindowControl;
class Translations;

enum TrayMenuItem : int {
    kTrayOpenItem = WindowIds::kTrayOpenItem,
    kTrayExitItem = WindowIds::kTrayExitItem,
    kTrayWebsiteItem = WindowIds::kTrayWebsiteItem,
    kTraySettingsItem = WindowIds::kTraySettingsItem,
    kTrayHelpItem = WindowIds::kTrayHelpItem,
};

// The entries in order, separators (id 0) included, in the current language of `texts`.
std::vector<TrayMenuEntry> trayMenuEntries(const Translations& texts);

// Does what the entry `id` stands for; exit takes the tray icon away and closes the main window.
void trayMenuChosen(MainWindowControl& owner, int id);
