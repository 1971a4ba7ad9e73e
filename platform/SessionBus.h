#pragma once
// The program's one connection to the desktop's session bus, which the tray's StatusNotifierItem
// and the desktop's notifications share. Opened at its first use, so a session without a bus
// costs nothing until something asks; a connection the bus closed is opened afresh at the next
// use. Runs in the GLib main loop the toolkit runs; without wx. Windows has no session bus: there
// its form finds none, so the tray is the toolkit's and the notices are the program's balloons.
#include <memory>
#include <set>
#include <string>

class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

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
    // The connection itself, for the forms that talk on the bus (platform/freedesktop/).
    friend struct SessionBusConnection;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
