#pragma once
// Notices through the desktop's own notification service (org.freedesktop.Notifications on the
// session bus), for desktops where the program cannot place a window of its own in the corner of
// the screen. Each notice carries named actions; when the user invokes one, the program is told
// the notice and the action's name. Runs in the GLib main loop the toolkit runs; without wx.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class SessionBus;

struct DesktopNotice {
    std::string appName;
    // An icon name of the theme or the absolute path of an image; may be empty.
    std::string icon;
    std::string title;
    std::string message;
    // Pairs of the action's name and its label; "default" is the click on the notice itself.
    std::vector<std::pair<std::string, std::string>> actions;
    // The desktop entry of the program (without ".desktop"), a hint for the service.
    std::string desktopEntry;
};

class DesktopNotifications {
public:
    static constexpr const char* kServiceName = "org.freedesktop.Notifications";
    static constexpr const char* kServicePath = "/org/freedesktop/Notifications";

    // True when the session bus has a notification service, running or started on demand.
    static bool serviceAvailable(SessionBus& bus);

    // Notices over `bus`; `actionInvoked` gets the id notify returned and the name of the action.
    DesktopNotifications(
        SessionBus& bus,
        std::function<void(std::uint32_t id, const std::string& action)> actionInvoked);
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Sends a notice; its id, or 0 when the service did not take it.
    std::uint32_t notify(const DesktopNotice& notice);

    // The notices sent and not yet closed.
    std::size_t openNotices() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
