/*
 * Shows desktop notices through the notification service on the session bus and passes on the
 * actions the user picks on them. Impl holds the shared SessionBus, its own reference to the
 * connection with two signal subscriptions, a cached answer about markup, and the ids of notices
 * still open. notify connects on first use, escapes the message when the service reads markup, and
 * records the id it gets back. ActionInvoked reaches the callback only for recorded ids, and
 * NotificationClosed removes the id again.
 */
#include "platform/DesktopNotifications.h"

#include "platform/SessionBus.h"
#include "platform/freedesktop/SessionBusConnection.h"

#include <gio/gio.h>

#include <set>

struct DesktopNotifications::Impl {
    explicit Impl(SessionBus& shared) : session(shared) {}

    SessionBus& session;
    std::function<void(std::uint32_t, const std::string&)> actionInvoked;
    // Own reference from SessionBusConnection::reference; the signals are unsubscribed before it
    // is released, as they carry this object as user data.
    GDBusConnection* bus = nullptr;
    guint actionSignal = 0;
    guint closedSignal = 0;
    // Whether the service reads markup in the message, asked once.
    int bodyMarkup = -1;
    // Ids from Notify not yet reported closed: the filter for actions and the count of
    // openNotices.
    std::set<std::uint32_t> open;

    ~Impl() {
        if (bus != nullptr) {
            if (actionSignal != 0) {
                g_dbus_connection_signal_unsubscribe(bus, actionSignal);
            }
            if (closedSignal != 0) {
                g_dbus_connection_signal_unsubscribe(bus, closedSignal);
            }
            g_object_unref(bus);
        }
    }

    // Once connected, later calls return at once and do not subscribe again. Without a bus it
    // returns false and is tried again at the next notify.
    bool connect() {
        if (bus != nullptr) {
            return true;
        }
        bus = SessionBusConnection::reference(session);
        if (bus == nullptr) {
            return false;
        }
        // Neither subscription filters on an argument, so the signals for every notice arrive and
        // onAction sorts them by id.
        actionSignal = g_dbus_connection_signal_subscribe(
            bus, kServiceName, kServiceName, "ActionInvoked", kServicePath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &Impl::onAction, this, nullptr);
        closedSignal = g_dbus_connection_signal_subscribe(
            bus, kServiceName, kServiceName, "NotificationClosed", kServicePath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &Impl::onClosed, this, nullptr);
        return true;
    }

    bool readsMarkup() {
        if (bodyMarkup >= 0) {
            return bodyMarkup == 1;
        }
        // A call that fails or runs past 5 seconds gives an empty set, so plain text is cached for
        // the life of this object.
        const std::set<std::string> capabilities =
            session.stringList(kServiceName, kServicePath, kServiceName, "GetCapabilities", 5000);
        bodyMarkup = capabilities.count("body-markup") > 0 ? 1 : 0;
        return bodyMarkup == 1;
    }

    static void onAction(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
        auto* self = static_cast<Impl*>(data);
        // The type is checked first, as g_variant_get needs parameters that match its format.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
            return;
        }
        guint32 id = 0;
        const gchar* action = nullptr;
        // "&s" borrows the string from parameters; it is valid only during this callback.
        g_variant_get(parameters, "(u&s)", &id, &action);
        // The service tells every program of every notice; only ours are acted on.
        if (self->open.count(id) == 0 || !self->actionInvoked) {
            return;
        }
        self->actionInvoked(id, action);
    }

    static void onClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
            return;
        }
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // The reason is not used; erasing an id that is not in the set changes nothing.
        static_cast<Impl*>(data)->open.erase(id);
    }
};

bool DesktopNotifications::serviceAvailable(SessionBus& bus) {
    return bus.nameAvailable(kServiceName);
}

DesktopNotifications::DesktopNotifications(
    SessionBus& bus, std::function<void(std::uint32_t, const std::string&)> actionInvoked)
    : impl_(std::make_unique<Impl>(bus)) {
    impl_->actionInvoked = std::move(actionInvoked);
}

DesktopNotifications::~DesktopNotifications() = default;

// Returns the id the service gives, or 0 when there is no bus or the call fails or times out.
std::uint32_t DesktopNotifications::notify(const DesktopNotice& notice) {
    Impl& d = *impl_;
    if (!d.connect()) {
        return 0;
    }
    std::string body = notice.message;
    if (d.readsMarkup()) {
        // Only when markup is read: "a<b" is sent as "a&lt;b" so that it shows as written.
        gchar* escaped = g_markup_escape_text(body.c_str(), -1);
        body = escaped;
        g_free(escaped);
    }
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The actions go as a flat list of pairs, name before label: {"open", "Open"} becomes "open",
    // "Open".
    for (const auto& [name, label] : notice.actions) {
        g_variant_builder_add(&actions, "s", name.c_str());
        g_variant_builder_add(&actions, "s", label.c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (!notice.desktopEntry.empty()) {
        g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                              g_variant_new_string(notice.desktopEntry.c_str()));
    }
    // Urgency 1 is the normal level of the notification specification.
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
    // Replaces id 0 asks for a new notice and timeout -1 leaves the display time to the service;
    // the call blocks for up to 5 seconds.
    GVariant* reply = g_dbus_connection_call_sync(
        d.bus, kServiceName, kServicePath, kServiceName, "Notify",
        g_variant_new("(susss@as@a{sv}i)", notice.appName.c_str(), 0u, notice.icon.c_str(),
                      notice.title.c_str(), body.c_str(), g_variant_builder_end(&actions),
                      g_variant_builder_end(&hints), -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply == nullptr) {
        return 0;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    // A zero id is never recorded, so it can never match an action.
    if (id != 0) {
        d.open.insert(id);
    }
    return id;
}

std::size_t DesktopNotifications::openNotices() const {
    return impl_->open.size();
}
