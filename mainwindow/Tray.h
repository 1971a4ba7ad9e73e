#pragma once
// How the desktop's panel reaches the program: a StatusNotifierItem where the session bus has a
// watcher (KDE, Ubuntu's GNOME, most panels today), else the toolkit's tray icon where the
// desktop has a notification area, else nothing, and the main window is iconised instead of
// hidden. The kind is chosen when the main window is made; each kind has a file of its own, and
// all share the one menu of TrayMenu.h.
#include <wx/bmpbndl.h>
#include <wx/string.h>

#include <memory>

class MainWindowControl;
class SessionBus;
class TaskbarIcon;

class Tray {
public:
    enum class Kind : int {
        StatusNotifier = 1,
        Toolkit = 2,
        None = 3,
    };

    virtual ~Tray() = default;
    virtual Kind kind() const = 0;
    // Whether the main window can hide itself and still be reached through the panel.
    virtual bool canHide() const = 0;
    // Shows the icon with its tooltip, or changes them.
    virtual void setIcon(const wxBitmapBundle& icon, const wxString& tooltip) = 0;
    // Takes the icon out of the panel (the menu's exit, before the main window goes).
    virtual void remove() = 0;
    // The tooltip last given.
    virtual wxString tooltip() const = 0;
    // The toolkit's icon of the Toolkit kind; null for the others.
    virtual TaskbarIcon* toolkitIcon() { return nullptr; }
};

// The kind the desktop offers now, for `owner`; a StatusNotifierItem goes on `bus`.
std::unique_ptr<Tray> makeTray(MainWindowControl& owner, SessionBus& bus);

// Each kind; null when the desktop does not offer it.
std::unique_ptr<Tray> makeStatusNotifierTray(MainWindowControl& owner, SessionBus& bus);
std::unique_ptr<Tray> makeToolkitTray(MainWindowControl& owner);
std::unique_ptr<Tray> makeWindowOnlyTray();
