// A connection to a name whose resolver never answers, in a process of its own: in fresh mount
// and network namespaces the system's resolver file names 127.0.0.1, where a UDP socket on port
// 53 takes every query and answers none. Prints
//   result=<ConnectionResult> waited_ms=<ms> slices=<watcher calls> queries=<datagrams>
// or exits with 77 when this machine gives the process no namespaces of its own.
#include "SilentLookupExchange.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr int kSkip = 77;

bool writeFileAt(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

bool ownNamespaces() {
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) == 0) {
        return true;
    }
    // Not root: a user namespace of its own first, mapping this user to its root.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWNET) != 0) {
        return false;
    }
    writeFileAt("/proc/self/setgroups", "deny");
    return writeFileAt("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") &&
           writeFileAt("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n");
}

bool loopbackUp() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return up;
}

} // namespace

int main() {
    if (!ownNamespaces() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        !loopbackUp()) {
        return kSkip;
    }

    // The silent name server.
    const int server = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(53);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        return kSkip;
    }
    std::atomic<int> queries{0};
    std::atomic<bool> stop{false};
    std::thread swallower([&] {
        char datagram[2048];
        while (!stop) {
            pollfd p{server, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0 && ::recv(server, datagram, sizeof datagram, 0) > 0) {
                ++queries;
            }
        }
    });

    // The resolver asks it, and would wait 20 s for an answer.
    char folder[] = "/tmp/hl-resolver-XXXXXX";
    const bool prepared = ::mkdtemp(folder) != nullptr &&
                          writeFileAt(std::string(folder) + "/resolv.conf",
                                      "nameserver 127.0.0.1\noptions timeout:20 attempts:1\n") &&
                          ::mount((std::string(folder) + "/resolv.conf").c_str(),
                                  "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    if (!prepared) {
        stop = true;
        swallower.join();
        return kSkip;
    }

    const SilentLookupOutcome outcome = connectThroughSilentResolver();
    stop = true;
    swallower.join();
    ::umount("/etc/resolv.conf");
    ::unlink((std::string(folder) + "/resolv.conf").c_str());
    ::rmdir(folder);

    std::printf("result=%d waited_ms=%lld slices=%d queries=%d\n", static_cast<int>(outcome.result),
                outcome.waitedMs, outcome.slices, queries.load());
    std::fflush(stdout);
    // The abandoned lookup's thread is still in the resolver: end without waiting for it.
    ::_exit(0);
}
