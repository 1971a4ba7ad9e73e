// Windows has no session bus: the bus is never there, so the tray is the toolkit's own
// (Shell_NotifyIcon) and the notices are the program's balloons.
#include "platform/DesktopNotifications.h"
#include "platform/SessionBus.h"
#include "platform/StatusNotifierItem.h"

// A SessionBus here holds nothing and connects to nothing.
struct SessionBus::Impl {};

SessionBus::SessionBus() = default;
SessionBus::~SessionBus() = default;

// An empty name, since there is no connection to own one.
std::string SessionBus::uniqueName() {
    return {};
}

bool SessionBus::nameHasOwner(const std::string&) {
    return false;
}

bool SessionBus::nameAvailable(const std::string&) {
    return false;
}

// Every query answers with an empty set, whatever its arguments.
std::set<std::string> SessionBus::stringList(const char*, const char*, const char*, const char*,
                                             int) {
    return {};
}

// Holds the empty string that busName and tooltip return by reference; it lives as long as the
// item, so those references stay valid.
struct StatusNotifierItem::Impl {
    std::string empty;
};

bool StatusNotifierItem::watcherPresent(SessionBus&) {
    return false;
}

// Both arguments are dropped, so no events are ever delivered; only the Impl with the empty string
// is made.
StatusNotifierItem::StatusNotifierItem(SessionBus&, StatusNotifierEvents)
    : impl_(std::make_unique<Impl>()) {}

StatusNotifierItem::~StatusNotifierItem() = default;

bool StatusNotifierItem::start(const std::string&, const std::string&) {
    return false;
}

void StatusNotifierItem::setIcon(const TrayPixmap&, const std::string&) {}

void StatusNotifierItem::stop() {}

bool StatusNotifierItem::started() const {
    return false;
}

const std::string& StatusNotifierItem::busName() const {
    return impl_->empty;
}

const std::string& StatusNotifierItem::tooltip() const {
    return impl_->empty;
}

struct DesktopNotifications::Impl {};

bool DesktopNotifications::serviceAvailable(SessionBus&) {
    return false;
}

DesktopNotifications::DesktopNotifications(SessionBus&,
                                           std::function<void(std::uint32_t, const std::string&)>)
    : impl_(std::make_unique<Impl>()) {}

DesktopNotifications::~DesktopNotifications() = default;

// Always 0 as the notice id, and the callback given to the constructor is never kept or called.
std::uint32_t DesktopNotifications::notify(const DesktopNotice&) {
    return 0;
}

std::size_t DesktopNotifications::openNotices() const {
    return 0;
}
