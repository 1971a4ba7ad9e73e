#pragma once
// The program's icon as a StatusNotifierItem on the session bus, the way the panels of KDE,
// Ubuntu's GNOME and others show tray icons: the item (icon, tooltip, activation) and its menu
// over the dbusmenu protocol. The menu's entries are asked for each time the panel opens it, so
// they follow the current language. Runs in the GLib main loop the toolkit runs; without wx.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SessionBus;

// One entry of the item's menu; a separator has id 0 and no label.
struct TrayMenuEntry {
    int id = 0;
    std::string label;
};

// An icon as the protocol carries it: width × height pixels of ARGB, 4 bytes each, most
// significant first.
struct TrayPixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> argb;
};

struct StatusNotifierEvents {
    // The menu as it is to be shown now.
    std::function<std::vector<TrayMenuEntry>()> menu;
    // An entry of the menu was chosen.
    std::function<void(int id)> menuItemChosen;
    // The icon was activated (clicked).
    std::function<void()> activated;
};

class StatusNotifierItem {
public:
    static constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
    static constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
    static constexpr const char* kItemPath = "/StatusNotifierItem";
    static constexpr const char* kMenuPath = "/MenuBar";

    // True when the session bus has a StatusNotifierWatcher that does not say it lacks a host
    // to show the items.
    static bool watcherPresent(SessionBus& bus);

    // An item on `bus`, once started.
    StatusNotifierItem(SessionBus& bus, StatusNotifierEvents events);
    ~StatusNotifierItem();
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    // Puts the item on the session bus and registers it with the watcher, now and whenever a
    // watcher appears again (a panel that restarts). False when there is no session bus.
    bool start(const std::string& id, const std::string& title);
    // The icon and its tooltip; hosts are told of the change.
    void setIcon(const TrayPixmap& icon, const std::string& tooltip);
    // Takes the item off the bus.
    void stop();

    bool started() const;
    const std::string& busName() const;
    const std::string& tooltip() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
