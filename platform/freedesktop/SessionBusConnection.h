#pragma once
// The GIO connection behind a SessionBus, for the forms in this folder that talk on the bus.
#include "platform/SessionBus.h"

#include <gio/gio.h>

struct SessionBusConnection {
    // The connection, opened at the first ask; null when the session has no bus. Not a new
    // reference.
    static GDBusConnection* current(SessionBus& session);
    // A new reference to the connection (the caller unrefs it), or null without a bus.
    static GDBusConnection* reference(SessionBus& session);
};
