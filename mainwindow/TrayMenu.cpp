/*
 * Builds the tray menu's entries and carries out a chosen one, the same for every kind of tray.
 */
#include "mainwindow/TrayMenu.h"

#include "config/MachineSettings.h"
#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "l10n/Translations.h"
#include "mainwindow/MainWindowControl.h"
#include "mainwindow/Placement.h"
#include "mainwindow/Tray.h"
#include "ui/DesktopOpen.h"

std::vector<TrayMenuEntry> trayMenuEntries(const Translations& texts) {
    return {
        {kTrayOpenItem, texts.translate("ti_open_horalux")},
        {kTrayWebsiteItem, texts.translate("ti_open_website")},
        {0, ""},
        {kTraySettingsItem, texts.translate("ti_settings")},
        {kTrayHelpItem, texts.translate("ti_help")},
        {0, ""},
        {kTrayExitItem, texts.translate("ti_exit")},
    };
}

void trayMenuChosen(MainWindowControl& owner, int id) {
    switch (id) {
    case kTrayOpenItem:
        owner.showFromTray();
        break;
    case kTrayWebsiteItem: {
        const ValueTable& table = owner.settings();
        // A missing validLogin setting counts as not logged in, so the vendor's site opens.
        const int validLogin = TableValues::validLogin(table).value_or(false) ? 1 : 0;
        openWebAddress(websiteAddress(validLogin, TableValues::server(table),
                                      machineSetting(MachineSetting::VendorWebsite)));
        break;
    }
    case kTraySettingsItem:
        // No switch is asked for when the settings already show.
        if (owner.mode() != PanelKind::Settings) {
            owner.switchPanel(PanelKind::Settings);
        }
        break;
    case kTrayHelpItem:
        openDocument(kHelpDocument);
        break;
    case kTrayExitItem:
        owner.exitFromTray();
        break;
    // Ids of no entry, the separators' 0 included, are ignored.
    default:
        break;
    }
}
