#include "http/NameLookup.h"

#include "http/LocalNames.h"
#include "http/NetworkWait.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// What the caller and the worker share; whichever lets go last frees it.
struct Lookup {
    std::string host;
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool found = false;
    IPv4Address address;
};

void resolve(const std::shared_ptr<Lookup>& lookup) {
    IPv4Address address;
    const bool found = resolveIPv4(lookup->host, address);
    std::lock_guard<std::mutex> hold(lookup->mutex);
    lookup->found = found;
    lookup->address = address;
    lookup->done = true;
    // A caller gone already is fine: nobody waits any more.
    lookup->answered.notify_all();
}

} // namespace

NameLookup lookUpIPv4(const std::string& host, std::chrono::steady_clock::time_point deadline,
                      IPv4Address& address) {
    // A dotted address needs no resolver.
    if (parseIPv4(host, address)) {
        return NameLookup::Found;
    }
    // Nor does this machine's own name.
    if (loopbackName(host, address)) {
        return NameLookup::Found;
    }
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    try {
        std::thread(resolve, lookup).detach();
    } catch (const std::system_error&) {
        return NameLookup::NotFound; // no thread to be had: as a failed lookup
    }
    std::unique_lock<std::mutex> hold(lookup->mutex);
    const int ready = waitInSlices(
        [&](int milliseconds) {
            return lookup->answered.wait_for(hold, std::chrono::milliseconds(milliseconds),
                                             [&] { return lookup->done; })
                       ? 1
                       : 0;
        },
        deadline);
    if (ready != 1) {
        return NameLookup::TimedOut;
    }
    if (!lookup->found) {
        return NameLookup::NotFound;
    }
    address = lookup->address;
    return NameLookup::Found;
}
