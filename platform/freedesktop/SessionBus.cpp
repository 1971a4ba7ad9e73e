/*
 * Keeps one lazily opened session bus connection per SessionBus and answers simple questions of
 * the bus daemon through it. SessionBusConnection::current opens or reopens the connection and the
 * other methods borrow it, while reference hands out a reference the caller owns. Calls block up
 * to their timeout and turn any failure into an empty or false answer.
 */
#include "platform/SessionBus.h"

#include "platform/SessionBusAddress.h"
#include "platform/freedesktop/SessionBusConnection.h"

#include <gio/gio.h>

struct SessionBus::Impl {
    GDBusConnection* connection = nullptr;
};

SessionBus::SessionBus() : impl_(std::make_unique<Impl>()) {}

// Releases only this object's reference; holders of one from reference keep the connection alive.
SessionBus::~SessionBus() {
    if (impl_->connection != nullptr) {
        g_object_unref(impl_->connection);
    }
}

GDBusConnection* SessionBusConnection::current(SessionBus& session) {
    GDBusConnection*& connection_ = session.impl_->connection;
    // A connection that has closed is dropped, so this ask opens a new one.
    if (connection_ != nullptr && g_dbus_connection_is_closed(connection_)) {
        g_object_unref(connection_);
        connection_ = nullptr;
    }
    // Without an announced bus GIO would run dbus-launch at every ask.
    if (connection_ == nullptr && sessionBusAnnounced()) {
        GError* error = nullptr;
        // The error is discarded; a null connection is simply tried again at the next ask.
        connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        // A bus that goes away ends the desktop session, not this program on its own.
        if (connection_ != nullptr) {
            g_dbus_connection_set_exit_on_close(connection_, FALSE);
        }
    }
    return connection_;
}

GDBusConnection* SessionBusConnection::reference(SessionBus& session) {
    GDBusConnection* bus = current(session);
    return bus != nullptr ? static_cast<GDBusConnection*>(g_object_ref(bus)) : nullptr;
}

std::string SessionBus::uniqueName() {
    GDBusConnection* bus = SessionBusConnection::current(*this);
    const gchar* name = bus != nullptr ? g_dbus_connection_get_unique_name(bus) : nullptr;
    // Empty when there is no bus.
    return name != nullptr ? name : "";
}

bool SessionBus::nameHasOwner(const std::string& name) {
    GDBusConnection* bus = SessionBusConnection::current(*this);
    if (bus == nullptr) {
        return false;
    }
    GVariant* owner = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    if (owner == nullptr) {
        return false;
    }
    gboolean has = FALSE;
    g_variant_get(owner, "(b)", &has);
    g_variant_unref(owner);
    // Any nonzero gboolean is true.
    return has;
}

namespace {

std::set<std::string> nameList(SessionBus& bus, const char* method) {
    return bus.stringList("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          method, 2000);
}

} // namespace

// Running names are asked first; the activatable list is fetched only when the name is not
// running.
bool SessionBus::nameAvailable(const std::string& name) {
    return nameList(*this, "ListNames").count(name) > 0 ||
           nameList(*this, "ListActivatableNames").count(name) > 0;
}

// Each string of an "(as)" reply goes into the set, so repeats collapse; no bus, a failed call or
// a reply of another type gives an empty set.
std::set<std::string> SessionBus::stringList(const char* service, const char* path,
                                             const char* interface, const char* method,
                                             int timeoutMs) {
    std::set<std::string> names;
    GDBusConnection* bus = SessionBusConnection::current(*this);
    if (bus == nullptr) {
        return names;
    }
    GVariant* reply = g_dbus_connection_call_sync(bus, service, path, interface, method, nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE,
                                                  timeoutMs, nullptr, nullptr);
    if (reply == nullptr) {
        return names;
    }
    GVariantIter* iter = nullptr;
    g_variant_get(reply, "(as)", &iter);
    const gchar* listed = nullptr;
    while (g_variant_iter_loop(iter, "&s", &listed)) {
        names.insert(listed);
    }
    g_variant_iter_free(iter);
    g_variant_unref(reply);
    return names;
}
