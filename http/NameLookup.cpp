#include "http/NameLookup.h"

#include "http/LocalNames.h"
#include "http/NetworkWait.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// What the caller and the worker share; whichever lets go last frees it.
struct Lookup {
    std::string host;
    std::mutex mutex;
    bool found = false;
    in_addr address{};
    int readEnd = -1;  // readable once the worker is done
    int writeEnd = -1; // the worker's

    ~Lookup() {
        if (readEnd >= 0) {
            ::close(readEnd);
        }
        if (writeEnd >= 0) {
            ::close(writeEnd);
        }
    }
};

void resolve(const std::shared_ptr<Lookup>& lookup) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answers = nullptr;
    const bool found =
        getaddrinfo(lookup->host.c_str(), nullptr, &hints, &answers) == 0 && answers != nullptr;
    {
        std::lock_guard<std::mutex> hold(lookup->mutex);
        lookup->found = found;
        if (found) {
            lookup->address = reinterpret_cast<const sockaddr_in*>(answers->ai_addr)->sin_addr;
        }
    }
    if (answers != nullptr) {
        freeaddrinfo(answers);
    }
    const char done = 1;
    // The pipe holds this one byte: the write cannot block, and a caller gone already is fine.
    [[maybe_unused]] ssize_t written = ::write(lookup->writeEnd, &done, 1);
}

} // namespace

NameLookup lookUpIPv4(const std::string& host, std::chrono::steady_clock::time_point deadline,
                      in_addr& address) {
    // A dotted address needs no resolver.
    in_addr literal{};
    if (inet_pton(AF_INET, host.c_str(), &literal) == 1) {
        address = literal;
        return NameLookup::Found;
    }
    // Nor does this machine's own name.
    if (loopbackName(host, address)) {
        return NameLookup::Found;
    }
    auto lookup = std::make_shared<Lookup>();
    lookup->host = host;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return NameLookup::NotFound;
    }
    lookup->readEnd = ends[0];
    lookup->writeEnd = ends[1];
    try {
        std::thread(resolve, lookup).detach();
    } catch (const std::system_error&) {
        return NameLookup::NotFound; // no thread to be had: as a failed lookup
    }
    if (waitUntilReady(lookup->readEnd, POLLIN, deadline) != 1) {
        return NameLookup::TimedOut;
    }
    std::lock_guard<std::mutex> hold(lookup->mutex);
    if (!lookup->found) {
        return NameLookup::NotFound;
    }
    address = lookup->address;
    return NameLookup::Found;
}
