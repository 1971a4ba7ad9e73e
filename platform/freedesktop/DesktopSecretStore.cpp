/*
 * Stores, looks up and removes passwords kept under a server and user pair in the Secret Service,
 * through libsecret's blocking calls. All three first ask available(), which probes the session
 * bus once per object and keeps the answer in available_. The probe asks the bus daemon about
 * owned and activatable names, so no service is started just by checking. passwordSchema gives the
 * one schema all three calls share.
 */
#include "platform/DesktopSecretStore.h"
#include "platform/SessionBusAddress.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <cstring>

namespace {

// Static so that the pointer libsecret receives stays valid; two string attributes, ended by the
// entry with a null name. With SECRET_SCHEMA_NONE the schema name is matched as well as the
// attributes.
const SecretSchema* passwordSchema() {
    static const SecretSchema schema = {DesktopSecretStore::kSchemaName,
                                        SECRET_SCHEMA_NONE,
                                        {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Whether the session bus has a Secret Service running, or one it starts on demand. Asked
// through the bus itself, so that no service is started just to find out.
bool serviceOnTheBus() {
    // Returns before any connection is tried, so no bus is started only for this check.
    if (!sessionBusAnnounced()) {
        return false;
    }
    GError* error = nullptr;
    // g_bus_get_sync gives the shared session connection; the unref at the end drops only the
    // reference taken here.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    bool found = false;
    // A running owner is enough. A failed or timed-out call leaves found false and the activatable
    // names are checked next.
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", DesktopSecretStore::kServiceName),
        G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (owned != nullptr) {
        gboolean has = FALSE;
        g_variant_get(owned, "(b)", &has);
        found = has != FALSE;
        g_variant_unref(owned);
    }
    if (!found) {
        // A name the bus can start on demand counts as available even though nothing runs yet.
        GVariant* names = g_dbus_connection_call_sync(
            bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000,
            nullptr, nullptr);
        if (names != nullptr) {
            GVariantIter* iter = nullptr;
            const gchar* name = nullptr;
            g_variant_get(names, "(as)", &iter);
            while (!found && g_variant_iter_loop(iter, "&s", &name)) {
                found = std::strcmp(name, DesktopSecretStore::kServiceName) == 0;
            }
            g_variant_iter_free(iter);
            g_variant_unref(names);
        }
    }
    g_object_unref(bus);
    return found;
}

} // namespace

// The first answer, true or false, is kept; a service that appears or goes later is not noticed by
// this object.
bool DesktopSecretStore::available() {
    if (!available_) {
        available_ = serviceOnTheBus();
    }
    return *available_;
}

SecretResult DesktopSecretStore::lookup(const std::string& server, const std::string& user,
                                        std::string& password) {
    if (!available()) {
        return SecretResult::Unavailable;
    }
    GError* error = nullptr;
    // Returns a new copy of the password, or null when no item matches. An error counts as Refused
    // even when a password came back.
    gchar* found = secret_password_lookup_sync(passwordSchema(), nullptr, &error, "server",
                                               server.c_str(), "user", user.c_str(), nullptr);
    if (error != nullptr) {
        g_error_free(error);
        return SecretResult::Refused;
    }
    if (found == nullptr) {
        return SecretResult::NotFound;
    }
    // Copied into the caller's string before secret_password_free clears and frees libsecret's
    // buffer.
    password = found;
    secret_password_free(found);
    return SecretResult::Ok;
}

SecretResult DesktopSecretStore::store(const std::string& server, const std::string& user,
                                       const std::string& password) {
    if (!available()) {
        return SecretResult::Unavailable;
    }
    // The label keyring tools show, e.g. "<product> password for u at s" for user u on server s.
    const std::string label =
        std::string(HL_PRODUCT_NAME) + " password for " + user + " at " + server;
    GError* error = nullptr;
    // Goes to the default collection; libsecret updates an item whose attributes already match, so
    // storing twice keeps one item.
    const gboolean stored = secret_password_store_sync(
        passwordSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
        &error, "server", server.c_str(), "user", user.c_str(), nullptr);
    if (error != nullptr) {
        g_error_free(error);
    }
    return stored ? SecretResult::Ok : SecretResult::Refused;
}

SecretResult DesktopSecretStore::remove(const std::string& server, const std::string& user) {
    if (!available()) {
        return SecretResult::Unavailable;
    }
    GError* error = nullptr;
    // Whether anything was deleted is not read, so removing a password that was never stored gives
    // Ok.
    secret_password_clear_sync(passwordSchema(), nullptr, &error, "server", server.c_str(), "user",
                               user.c_str(), nullptr);
    if (error != nullptr) {
        g_error_free(error);
        return SecretResult::Refused;
    }
    return SecretResult::Ok;
}
