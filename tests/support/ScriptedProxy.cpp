/*
 * Runs a loopback HTTP proxy. The constructor binds a listener on a port the kernel chooses and
 * starts an acceptor thread, which hands each accepted socket to its own worker thread running
 * State::serve. A worker reads and records the header block, then either answers with an error
 * status or connects to the port its table gives for the host name and relays bytes both ways. All
 * threads share one State and watch the read end of a stop pipe. The destructor writes one byte
 * there that is never read, so the pipe stays readable for every thread at once.
 */
#include "support/ScriptedProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace hltest {

namespace {

// Cap on the header block a worker waits for. The size is checked before each read of up to 4096
// bytes, so a head can grow a little past it before the client is dropped.
constexpr std::size_t kMaxHead = 65536;

// Retries after EINTR and after partial sends. Any other failure, or a zero return, gives up
// without a word. MSG_NOSIGNAL keeps a peer that went away from raising SIGPIPE.
void sendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0 && errno != EINTR) {
            return;
        }
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        }
    }
}

int dialLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

// The key must follow a CRLF, so the request line never matches. The match is case-sensitive and
// the first hit wins; the result is empty when the header is absent. For "...\r\nHost:
// a.test\r\n\r\n" and "Host" it returns "a.test".
std::string headerValue(const std::string& head, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + key.size();
    return head.substr(start, head.find("\r\n", start) - start);
}

// Copies bytes both ways until both sides have ended (or the stop pipe is written).
void relay(int a, int b, int stopFd) {
    // When one side ends (recv gives 0 or an error), that end is passed on as a half-close of the
    // other side. The side's slot then becomes -1, so poll ignores it while the other direction
    // keeps flowing.
    bool aOpen = true, bOpen = true;
    char buffer[16384];
    while (aOpen || bOpen) {
        pollfd p[3] = {
            {aOpen ? a : -1, POLLIN, 0}, {bOpen ? b : -1, POLLIN, 0}, {stopFd, POLLIN, 0}};
        // Fifteen seconds with no traffic, a poll error or the stop pipe ends the relay, even with
        // both sides still open.
        if (::poll(p, 3, 15000) <= 0 || (p[2].revents != 0)) {
            return;
        }
        for (int side = 0; side < 2; ++side) {
            if (p[side].revents == 0) {
                continue;
            }
            const int from = side == 0 ? a : b;
            const int to = side == 0 ? b : a;
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n > 0) {
                sendAll(to, std::string(buffer, static_cast<std::size_t>(n)));
            } else {
                ::shutdown(to, SHUT_WR);
                (side == 0 ? aOpen : bOpen) = false;
            }
        }
    }
}

} // namespace

struct ScriptedProxy::State {
    ProxyOptions options;
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    int port = 0;
    std::thread acceptor;
    std::vector<std::thread> workers;
    mutable std::mutex mutex;
    std::vector<std::string> requests;

    void serve(int client);
};

void ScriptedProxy::State::serve(int client) {
    std::string head;
    char buffer[4096];
    std::size_t end = std::string::npos;
    while (end == std::string::npos && head.size() < kMaxHead) {
        pollfd p[2] = {{client, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
        if (::poll(p, 2, 10000) <= 0 || p[1].revents != 0) {
            break;
        }
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        head.append(buffer, static_cast<std::size_t>(n));
        end = head.find("\r\n\r\n");
    }
    if (end == std::string::npos) {
        ::close(client);
        return;
    }
    // Bytes that arrived after the blank line are kept apart and sent upstream after the rewritten
    // head. The recorded head ends at the blank line.
    const std::string rest = head.substr(end + 4);
    head.resize(end + 4);
    {
        // The head is recorded before any check, so refused and unauthenticated requests appear in
        // requests() too.
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(head);
    }
    auto answer = [&](const std::string& statusLine, const std::string& extra = "") {
        sendAll(client, "HTTP/1.1 " + statusLine + "\r\n" + extra +
                            "Content-Length: 0\r\nConnection: close\r\n\r\n");
        ::close(client);
    };
    if (options.refuse) {
        return answer("403 Forbidden");
    }
    if (!options.requiredAuthorization.empty() &&
        headerValue(head, "Proxy-Authorization") != options.requiredAuthorization) {
        return answer("407 Proxy Authentication Required",
                      "Proxy-Authenticate: Basic realm=\"test\"\r\n");
    }

    const std::size_t methodEnd = head.find(' ');
    const std::size_t targetEnd = head.find(' ', methodEnd + 1);
    const std::string method = head.substr(0, methodEnd);
    const std::string target = head.substr(methodEnd + 1, targetEnd - methodEnd - 1);
    std::string authority = target;
    std::string path;
    if (method != "CONNECT") {
        if (target.rfind("http://", 0) != 0) {
            return answer("400 Bad Request");
        }
        authority = target.substr(7);
        const std::size_t slash = authority.find('/');
        path = slash == std::string::npos ? "/" : authority.substr(slash);
        authority = authority.substr(0, slash);
    }
    // Only the host name picks the server: "a.test:443" looks up "a.test". The port the client
    // named is never dialed; the table's port is. Unknown names and failed connects get 502.
    const std::string name = authority.substr(0, authority.rfind(':'));
    const auto server = options.servers.find(name);
    const int upstream = server == options.servers.end() ? -1 : dialLoopback(server->second);
    if (upstream < 0) {
        return answer("502 Bad Gateway");
    }
    if (method == "CONNECT") {
        sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n");
    } else {
        // The request goes on in origin form, without the proxy's own header.
        std::string forwarded = method + " " + path + head.substr(targetEnd);
        // Erases the CRLF before the Proxy-Authorization line together with the line itself. The
        // CRLF after it is left to end the previous line.
        const std::string auth = "Proxy-Authorization: " + headerValue(head, "Proxy-Authorization");
        const std::size_t authAt = forwarded.find("\r\n" + auth + "\r\n");
        if (authAt != std::string::npos) {
            forwarded.erase(authAt, auth.size() + 2);
        }
        sendAll(upstream, forwarded + rest);
    }
    relay(client, upstream, stopPipe[0]);
    ::close(upstream);
    ::close(client);
}

// Any failure leaves port at 0, which ok() reports, and starts no thread.
ScriptedProxy::ScriptedProxy(ProxyOptions options) : state_(std::make_shared<State>()) {
    State& state = *state_;
    state.options = std::move(options);
    if (::pipe2(state.stopPipe, O_CLOEXEC) != 0) {
        return;
    }
    state.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (state.listenFd < 0 ||
        ::bind(state.listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(state.listenFd, 16) != 0 ||
        ::getsockname(state.listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return;
    }
    state.port = ntohs(address.sin_port);
    // The thread captures State by reference. The destructor joins it while State still exists.
    state.acceptor = std::thread([&state] {
        for (;;) {
            pollfd p[2] = {{state.listenFd, POLLIN, 0}, {state.stopPipe[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            if (p[1].revents != 0) {
                return;
            }
            if (p[0].revents == 0) {
                continue;
            }
            const int client = ::accept4(state.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            // workers changes under the mutex while the acceptor runs. The destructor walks it
            // only after joining the acceptor, so no thread is added during that loop.
            std::lock_guard<std::mutex> lock(state.mutex);
            state.workers.emplace_back([&state, client] { state.serve(client); });
        }
    });
}

// The descriptors are closed only after every thread is joined, so no thread polls a closed
// descriptor.
ScriptedProxy::~ScriptedProxy() {
    State& state = *state_;
    if (state.stopPipe[1] >= 0) {
        const char stop = 's';
        (void)!::write(state.stopPipe[1], &stop, 1);
    }
    if (state.acceptor.joinable()) {
        state.acceptor.join();
    }
    for (std::thread& worker : state.workers) {
        worker.join();
    }
    if (state.listenFd >= 0) {
        ::close(state.listenFd);
    }
    for (int fd : state.stopPipe) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

bool ScriptedProxy::ok() const {
    return state_->port != 0;
}

int ScriptedProxy::port() const {
    return state_->port;
}

std::vector<std::string> ScriptedProxy::requests() const {
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->requests;
}

} // namespace hltest
