#pragma once
// The toolkit's icon in the desktop's notification area (the old-style tray of X11 panels) and
// its menu, the one of TrayMenu.h. The menu is built afresh each time, so its texts follow the
// current language.
#include "mainwindow/TrayMenu.h"

#include <wx/menu.h>
#include <wx/taskbar.h>

class MainWindowControl;

class TaskbarIcon : public wxTaskBarIcon {
public:
    enum : int {
        kOpenItem = kTrayOpenItem,
        kExitItem = kTrayExitItem,
        kWebsiteItem = kTrayWebsiteItem,
        kSettingsItem = kTraySettingsItem,
        kHelpItem = kTrayHelpItem,
    };

    explicit TaskbarIcon(MainWindowControl* owner);

    // A new menu in the current language; the toolkit deletes it after showing it.
    wxMenu* CreatePopupMenu() override;

    // The tooltip last given with the icon.
    const wxString& tooltip() const { return tooltip_; }
    bool SetIcon(const wxBitmapBundle& icon, const wxString& tooltip = wxEmptyString) override;

private:
    void onDoubleClick(wxTaskBarIconEvent& event);
    void onMenu(wxCommandEvent& event);

    MainWindowControl* owner_; // not owned
    wxString tooltip_;
};
