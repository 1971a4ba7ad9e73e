#include "mainwindow/TaskbarIcon.h"

#include "config/MachineSettings.h"
#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "l10n/Translations.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/Placement.h"
#include "ui/DesktopOpen.h"

namespace {

wxString text(const char* key) {
    return wxString::FromUTF8(translate(key));
}

} // namespace

TaskbarIcon::TaskbarIcon(MainFrame* owner) : owner_(owner) {
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, &TaskbarIcon::onDoubleClick, this);
    Bind(wxEVT_MENU, &TaskbarIcon::onOpen, this, kOpenItem);
    Bind(wxEVT_MENU, &TaskbarIcon::onWebsite, this, kWebsiteItem);
    Bind(wxEVT_MENU, &TaskbarIcon::onExit, this, kExitItem);
    Bind(wxEVT_MENU, &TaskbarIcon::onSettings, this, kSettingsItem);
    Bind(wxEVT_MENU, &TaskbarIcon::onHelp, this, kHelpItem);
}

bool TaskbarIcon::SetIcon(const wxBitmapBundle& icon, const wxString& tooltip) {
    tooltip_ = tooltip;
    return wxTaskBarIcon::SetIcon(icon, tooltip);
}

wxMenu* TaskbarIcon::CreatePopupMenu() {
    auto* menu = new wxMenu;
    menu->Append(kOpenItem, text("ti_open_horalux"));
    menu->Append(kWebsiteItem, text("ti_open_website"));
    menu->AppendSeparator();
    menu->Append(kSettingsItem, text("ti_settings"));
    menu->Append(kHelpItem, text("ti_help"));
    menu->AppendSeparator();
    menu->Append(kExitItem, text("ti_exit"));
    return menu;
}

void TaskbarIcon::onDoubleClick(wxTaskBarIconEvent&) {
    owner_->showFromTray();
}

void TaskbarIcon::onOpen(wxCommandEvent&) {
    owner_->showFromTray();
}

void TaskbarIcon::onWebsite(wxCommandEvent&) {
    const ValueTable& table = ValueTable::instance();
    int validLogin = 0;
    table.getInt("validLogin", validLogin);
    std::string server;
    table.getString(UserSettings::kServer, server);
    openWebAddress(
        websiteAddress(validLogin, server, machineSetting(MachineSetting::VendorWebsite)));
}

void TaskbarIcon::onSettings(wxCommandEvent&) {
    if (owner_->mode() != static_cast<int>(PanelKind::Settings))
        owner_->switchPanel(static_cast<int>(PanelKind::Settings));
}

void TaskbarIcon::onHelp(wxCommandEvent&) {
    openDocument(kHelpDocument);
}

void TaskbarIcon::onExit(wxCommandEvent&) {
    RemoveIcon();
    owner_->Destroy();
}
