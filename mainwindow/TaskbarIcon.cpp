/*
 * Connects the toolkit's tray icon to the shared tray menu: a double click shows the main window,
 * and every non-separator id is bound at construction to one handler that passes it to
 * trayMenuChosen.
 */
#include "mainwindow/TaskbarIcon.h"

#include "mainwindow/MainWindowControl.h"

TaskbarIcon::TaskbarIcon(MainWindowControl* owner) : owner_(owner) {
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, &TaskbarIcon::onDoubleClick, this);
    for (const TrayMenuEntry& entry : trayMenuEntries(owner_->texts())) {
        if (entry.id != 0) {
            Bind(wxEVT_MENU, &TaskbarIcon::onMenu, this, entry.id);
        }
    }
}

bool TaskbarIcon::SetIcon(const wxBitmapBundle& icon, const wxString& tooltip) {
    // Recorded so tooltip() can answer without asking the toolkit.
    tooltip_ = tooltip;
    return wxTaskBarIcon::SetIcon(icon, tooltip);
}

wxMenu* TaskbarIcon::CreatePopupMenu() {
    auto* menu = new wxMenu;
    for (const TrayMenuEntry& entry : trayMenuEntries(owner_->texts())) {
        if (entry.id == 0) {
            menu->AppendSeparator();
        } else {
            menu->Append(entry.id, wxString::FromUTF8(entry.label));
        }
    }
    return menu;
}

void TaskbarIcon::onDoubleClick(wxTaskBarIconEvent&) {
    owner_->showFromTray();
}

void TaskbarIcon::onMenu(wxCommandEvent& event) {
    trayMenuChosen(*owner_, event.GetId());
}
