#pragma once
// The program's one connection to the desktop's session bus, which the tray's StatusNotifierItem
// and the desktop's notifications share. Opened at its first use, so a session without a bus
// costs nothing until something asks; a connection the bus closed is opened afresh at the next
// use. Runs in the GLib main loop the toolkit runs; without wx.
#include <set>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

class SessionBus {
public:
    SessionBus() = default;
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // A new reference to the connection (the caller unrefs it), or null when the session has no
    // bus.
    GDBusConnection* reference();

    // The connection's unique name on the bus; empty without a bus.
    std::string uniqueName();

    // Whether `name` has an owner on the bus now.
    bool nameHasOwner(const std::string& name);
    // Whether `name` is owned now or can be started on demand.
    bool nameAvailable(const std::string& name);

    // The strings a method answers as "(as)"; empty without a bus, an answer or in time.
    std::set<std::string> stringList(const char* service, const char* path, const char* interface,
                                     const char* method, int timeoutMs);

private:
    GDBusConnection* connection();
    std::set<std::string> nameList(const char* method);

    GDBusConnection* connection_ = nullptr;
};
