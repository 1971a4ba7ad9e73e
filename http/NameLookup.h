#pragma once
// Name lookup within an exchange's deadline. The system's resolver (getaddrinfo, so the hosts
// file, DNS and whatever else the system asks, exactly as before) runs on a worker thread of its
// own while the caller waits for its answer in slices, so that an installed NetworkWaitWatcher
// keeps the windows painted. A lookup still running at the deadline is abandoned: the caller goes
// on at once, and the worker drops its answer when the resolver gives up.
#include "platform/Network.h"

#include <chrono>
#include <string>

enum class NameLookup : int {
    Found = 0,
    NotFound = 1, // no IPv4 address, or the resolver failed
    TimedOut = 2, // no answer before the deadline
};

// The first IPv4 address of `host` (a name or a dotted IPv4 address) into `address`, which is
// untouched unless Found.
NameLookup lookUpIPv4(const std::string& host, std::chrono::steady_clock::time_point deadline,
                      IPv4Address& address);
