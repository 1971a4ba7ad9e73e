#pragma once
// The program's icon in the desktop's notification area and its menu: open the main window,
// the web site, the settings, the help, and exit. The menu is built afresh each time, so its
// texts follow the current language.
#include <wx/menu.h>
#include <wx/taskbar.h>

class MainFrame;

class TaskbarIcon : public wxTaskBarIcon {
public:
    enum : int {
        kOpenItem = 1,
        kExitItem = 2,
        kWebsiteItem = 4,
        kSettingsItem = 5,
        kHelpItem = 6,
    };

    explicit TaskbarIcon(MainFrame* owner);

    // A new menu in the current language; the toolkit deletes it after showing it.
    wxMenu* CreatePopupMenu() override;

    // The tooltip last given with the icon.
    const wxString& tooltip() const { return tooltip_; }
    bool SetIcon(const wxBitmapBundle& icon, const wxString& tooltip = wxEmptyString) override;

private:
    void onDoubleClick(wxTaskBarIconEvent& event);
    void onOpen(wxCommandEvent& event);
    void onWebsite(wxCommandEvent& event);
    void onExit(wxCommandEvent& event);
    void onSettings(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);

    MainFrame* owner_; // not owned
    wxString tooltip_;
};
