/*
 * Runs a loopback HTTP relay on one thread of its own. The constructor binds a listener on a
 * kernel-chosen port and starts the thread. The run loop polls a wake pipe and that listener,
 * accepts one client at a time and hands it to relay. relay reads one whole request, forwards it
 * to the server port and reads the answer until the server closes or goes quiet; it then writes
 * the answer back or, while a cut count remains, drops it. A mutex guards the listener descriptor,
 * the counters and the request log, which the public methods touch from the test's thread; setDown
 * and the destructor write to the wake pipe so the loop re-reads the listener or quits.
 */
#include "support/CuttingRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace hltest {

namespace {

int listenOn(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Blocking connect to the loopback port; any failure gives -1, with the socket closed so no
// descriptor is left open.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

// Loops because send may take fewer bytes than asked. MSG_NOSIGNAL makes a peer that has closed
// show up as an error return instead of SIGPIPE ending the test process. Returns false on the
// first error or zero-byte send.
bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A whole HTTP request: the header block, then a body of "Content-Length" bytes.
std::string readRequest(int fd) {
    std::string bytes;
    char buffer[8192];
    for (;;) {
        // The body length is only known once the blank line ending the header block has arrived;
        // the search runs again after every read because the terminator may straddle two reads.
        const std::size_t end = bytes.find("\r\n\r\n");
        if (end != std::string::npos) {
            std::size_t length = 0;
            std::string head = bytes.substr(0, end);
            // A lowercased copy, so the header name matches whatever its case in the request.
            for (char& c : head) {
                c = static_cast<char>(::tolower(static_cast<unsigned char>(c)));
            }
            const std::size_t at = head.find("content-length:");
            if (at != std::string::npos) {
                // stoul skips the spaces after the colon and stops at the CR, so "content-length:
                // 12\r\n" gives 12; with no such header the body is taken as empty.
                length = std::stoul(head.substr(at + 15));
            }
            // Complete once the head, the 4-byte terminator and the body are in: a 40-byte head
            // with length 12 needs at least 56 bytes. Any bytes past that are returned and
            // forwarded as well.
            if (bytes.size() >= end + 4 + length) {
                return bytes;
            }
        }
        pollfd p{fd, POLLIN, 0};
        // A client silent for 10 seconds, or a poll error, yields an empty string, which relay
        // treats as nothing to forward.
        if (::poll(&p, 1, 10000) <= 0) {
            return {};
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // A peer that closes before the request is complete also yields an empty string, and the
        // partial bytes are dropped.
        if (n <= 0) {
            return {};
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Collects the server's answer until the server closes, fails, or stays silent for 30 seconds, and
// returns whatever arrived; an answer is therefore only complete if the server closes after
// sending it.
std::string readToEnd(int fd) {
    std::string bytes;
    char buffer[8192];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0) {
            return bytes;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

} // namespace

// Shared by the relay object and its thread through a shared_ptr, so the thread's copy keeps it
// alive. The listener, the counters and the request log are read and written only under mutex.
struct CuttingRelay::State {
    int serverPort = 0;
    int port = 0;
    int listener = -1;
    // run polls wake[0]. A 'q' written to wake[1] ends the loop; any other byte only wakes it so
    // it re-reads listener.
    int wake[2] = {-1, -1};
    std::mutex mutex;
    std::size_t toCut = 0;
    std::size_t cut = 0;
    std::size_t relayed = 0;
    std::vector<std::string> requests;
    std::thread thread;

    void run() {
        for (;;) {
            int fd = -1;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Copied under the lock because setDown may close or replace the listener from the
                // test's thread; the copy is used for one poll round only.
                fd = listener;
            }
            pollfd polls[2] = {{wake[0], POLLIN, 0}, {fd, POLLIN, 0}};
            // The 100 ms timeout bounds how long a stale listener value stays in the poll set
            // before the next round re-reads it. With no listener only the pipe is watched, so the
            // port refuses connections.
            if (::poll(polls, fd >= 0 ? 2 : 1, 100) < 0) {
                return;
            }
            // A wake byte is handled before any pending connection; after a byte other than 'q'
            // the loop starts over to pick up the new listener value.
            if (polls[0].revents) {
                char c = 0;
                if (::read(wake[0], &c, 1) == 1 && c == 'q') {
                    return;
                }
                continue;
            }
            if (fd < 0 || !(polls[1].revents & POLLIN)) {
                continue;
            }
            // Connections are served one at a time on this thread; a second client waits in the
            // listen backlog until relay returns.
            const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                relay(client);
            }
        }
    }

    void relay(int client) {
        const std::string request = readRequest(client);
        // An empty request (timeout or early close) is never forwarded; the client is simply
        // closed.
        const int server = request.empty() ? -1 : connectTo(serverPort);
        if (server >= 0) {
            writeAll(server, request);
            // The whole answer is read before deciding whether to cut, so the server has finished
            // the call even when the client receives nothing.
            const std::string answer = readToEnd(server);
            ::close(server);
            bool cutThis = false;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Only connections that reached the server are counted and logged; a failed
                // connect leaves relayed and requests unchanged.
                ++relayed;
                requests.push_back(request);
                // After cutNext(2), for example, the next two relayed connections are dropped and
                // cut rises by 2; the third gets its answer.
                if (toCut > 0) {
                    --toCut;
                    ++cut;
                    cutThis = true;
                }
            }
            // The answer is written outside the lock, so a slow client never blocks the getters on
            // the test's thread.
            if (!cutThis) {
                writeAll(client, answer);
            }
        }
        ::close(client);
    }
};

// When the pipe or the listener cannot be created it returns early with port 0 and no thread,
// which ok() reports as false; the destructor still closes whatever was opened.
CuttingRelay::CuttingRelay(int serverPort) : state_(std::make_shared<State>()) {
    state_->serverPort = serverPort;
    if (::pipe2(state_->wake, O_CLOEXEC) != 0) {
        return;
    }
    state_->listener = listenOn(0);
    if (state_->listener < 0) {
        return;
    }
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Reads back the kernel-assigned port; setDown(false) binds this same port again.
    state_->port = ntohs(address.sin_port);
    // The lambda holds its own copy of the shared_ptr, so State lives until the thread has ended.
    state_->thread = std::thread([state = state_] { state->run(); });
}

// Stops the thread first with a 'q' byte and a join, so no accept or relay is running while the
// listener and the pipe are closed. A relay already in progress finishes first, which can take as
// long as its poll timeouts.
CuttingRelay::~CuttingRelay() {
    if (state_->thread.joinable()) {
        const char q = 'q';
        (void)!::write(state_->wake[1], &q, 1);
        state_->thread.join();
    }
    if (state_->listener >= 0) {
        ::close(state_->listener);
    }
    for (int fd : state_->wake) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool CuttingRelay::ok() const {
    return state_->port > 0 && state_->thread.joinable();
}
int CuttingRelay::port() const {
    return state_->port;
}

// Replaces the remaining count rather than adding to it; 0 stops cutting from the next connection
// on.
void CuttingRelay::cutNext(std::size_t count) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->toCut = count;
}

std::size_t CuttingRelay::cutCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->cut;
}

std::size_t CuttingRelay::relayedCount() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->relayed;
}

// The wake byte makes run drop or add the listener without waiting out its poll timeout. Returns
// true when the listener reached the requested state: closed for down, open for up. Rebinding
// fails, and this returns false, if the port has been taken in the meantime.
bool CuttingRelay::setDown(bool down) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (down && state_->listener >= 0) {
        ::close(state_->listener);
        state_->listener = -1;
    } else if (!down && state_->listener < 0) {
        state_->listener = listenOn(state_->port);
    }
    const char w = 'w';
    (void)!::write(state_->wake[1], &w, 1);
    return (state_->listener >= 0) != down;
}

// Returns a copy taken under the lock, so the caller can read it while the thread keeps relaying.
std::vector<std::string> CuttingRelay::requests() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->requests;
}

} // namespace hltest
