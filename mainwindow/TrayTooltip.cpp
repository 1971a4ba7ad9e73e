/*
 * Offline, the title fills %s1 of the translated offline text; otherwise it stands alone.
 */
#include "mainwindow/TrayTooltip.h"

#include "l10n/Translations.h"

std::string trayTooltip(const Translations& texts, const std::string& title, bool offline) {
    return offline ? texts.translate("tray_offline", Replacements{{"%s1", title}}) : title;
}
