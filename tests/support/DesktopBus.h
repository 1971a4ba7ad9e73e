#pragma once
// A desktop's session bus for tests: a private dbus-daemon, a StatusNotifierWatcher with a host
// of its own (what a panel offers) and a notification service that records what it is sent and
// invokes actions as a user's click does. The watcher and the service answer on threads of their
// own; their calls to the program are made off the caller's thread while the caller's GLib main
// loop keeps running, so the program may live in the test's own process.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace hltest {

// dbus-daemon with a session bus of its own; its address is in DBUS_SESSION_BUS_ADDRESS while it
// lives (and the variable as before afterwards).
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool ok() const { return !address_.empty(); }
    const std::string& address() const { return address_; }

private:
    int pid_ = -1;
    std::string address_;
    std::string previous_;
    bool hadPrevious_ = false;
};

// One private bus for the whole test process, started on first use: GIO keeps the process's
// connection to the session bus for the process's life, so the program's code under test must
// find the same bus in every test.
PrivateSessionBus& sharedSessionBus();

// Runs the default GLib main context once (the toolkit's loop in GUI tests), or sleeps a moment
// when nothing is due.
void pumpMainContext();

class BusPeer;

// One entry of an item's menu as a host sees it.
struct SeenMenuEntry {
    int id = 0;
    std::string label; // with dbusmenu's "__" for "_"
    bool separator = false;
};

class TestStatusNotifierWatcher {
public:
    // hostRegistered: what IsStatusNotifierHostRegistered says.
    explicit TestStatusNotifierWatcher(bool hostRegistered = true);
    ~TestStatusNotifierWatcher();

    bool ok() const;
    // The items registered so far, as bus names.
    std::vector<std::string> items() const;

    // What a host does with an item: opens its menu (AboutToShow, then GetLayout of the whole
    // tree), reads a property of the item, chooses a menu entry, activates the item. Each waits
    // for the answer while pumping the caller's main context; false or empty when it fails.
    std::vector<SeenMenuEntry> openMenu(const std::string& item);
    std::string tooltipTitle(const std::string& item);
    // Width and height of the first icon pixmap and its byte count; all 0 when none.
    struct PixmapSize {
        int width = 0;
        int height = 0;
        std::size_t bytes = 0;
    };
    PixmapSize iconSize(const std::string& item);
    std::string stringProperty(const std::string& item, const std::string& name);
    bool choose(const std::string& item, int id);
    bool activate(const std::string& item);
    // Revisions the menu announced with LayoutUpdated.
    std::vector<std::uint32_t> layoutUpdates() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

struct SeenNotice {
    std::uint32_t id = 0;
    std::string appName;
    std::string icon;
    std::string title;
    std::string body;
    // Pairs of action name and label.
    std::vector<std::pair<std::string, std::string>> actions;
    std::vector<std::string> hints;
    std::string sender; // the unique name of the connection that sent it
};

class TestNotificationServer {
public:
    // bodyMarkup: whether the service says it reads markup in the message.
    explicit TestNotificationServer(bool bodyMarkup = false);
    ~TestNotificationServer();

    bool ok() const;
    std::vector<SeenNotice> notices() const;
    // The user clicks the action: ActionInvoked, then NotificationClosed (dismissed).
    bool invoke(std::uint32_t id, const std::string& action);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace hltest
