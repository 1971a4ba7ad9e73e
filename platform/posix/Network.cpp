/*
 * Non-blocking IPv4 TCP sockets, and a guard that keeps SIGPIPE from ending the program.
 * startConnect only begins a connect; its outcome is learned by waiting until the socket is
 * writable and then asking connected. sendSome and receiveSome return kWouldBlock when the socket
 * has nothing ready. BrokenPipeGuard blocks SIGPIPE for the calling thread while it lives, and on
 * destruction it discards a SIGPIPE raised in that time before it restores the previous mask.
 */
#include "platform/Network.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

namespace {

in_addr toSystem(const IPv4Address& address) {
    in_addr system{};
    std::memcpy(&system.s_addr, address.bytes.data(), 4); // both in network order
    return system;
}

} // namespace

bool TcpSocket::startConnect(const IPv4Address& address, int port) {
    // Any earlier socket is closed first, so a failed call leaves the object with no socket.
    close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    handle_ = fd;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr = toSystem(address);
    // A non-blocking connect usually answers EINPROGRESS, which means the attempt goes on in the
    // background.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 &&
        errno != EINPROGRESS) {
        close();
        return false;
    }
    return true;
}

bool TcpSocket::connected() const {
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR gives the socket's pending error, such as a refused connect; a valid handle with 0
    // there counts as connected.
    return valid() &&
           getsockopt(static_cast<int>(handle_), SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
           error == 0;
}

void TcpSocket::sendAtOnce() {
    int on = 1;
    // Turns off Nagle's algorithm so small writes go out at once; a failure here is ignored.
    setsockopt(static_cast<int>(handle_), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

long TcpSocket::sendSome(const char* bytes, std::size_t size) {
    for (;;) {
        // MSG_NOSIGNAL makes a send on a closed connection fail with EPIPE, reported as kFailed,
        // instead of raising SIGPIPE.
        const ssize_t n = ::send(static_cast<int>(handle_), bytes, size, MSG_NOSIGNAL);
        if (n >= 0) {
            return static_cast<long>(n);
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
    }
}

long TcpSocket::receiveSome(char* into, std::size_t room) {
    for (;;) {
        const ssize_t n = ::recv(static_cast<int>(handle_), into, room, 0);
        // 0 means the peer has closed its side.
        if (n >= 0) {
            return static_cast<long>(n);
        }
        if (errno == EINTR) {
            continue;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kFailed;
    }
}

int TcpSocket::waitFor(SocketEvent event, int milliseconds) const {
    // The deadline is fixed once, so a poll restarted after EINTR waits only for the time that is
    // left. ceil rounds up, so 0.4 ms left still waits 1 ms rather than 0.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
                .count();
        pollfd p{static_cast<int>(handle_),
                 static_cast<short>(event == SocketEvent::Readable ? POLLIN : POLLOUT), 0};
        // A negative remainder becomes 0, which polls without waiting. An error or hang-up also
        // makes poll ready, so 1 means the next call will not block, not that it will succeed.
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, left)));
        if (ready > 0) {
            return 1;
        }
        if (ready == 0) {
            return 0;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

void TcpSocket::close() {
    if (handle_ != kNone) {
        ::close(static_cast<int>(handle_));
        handle_ = kNone;
    }
}

struct BrokenPipeGuard::State {
    sigset_t pipeOnly;
    sigset_t previous;
    bool wasPending = false;
};

// A SIGPIPE already pending before the guard is noted, so the destructor leaves it for the
// restored mask to deliver.
BrokenPipeGuard::BrokenPipeGuard() : state_(std::make_unique<State>()) {
    sigemptyset(&state_->pipeOnly);
    sigaddset(&state_->pipeOnly, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    state_->wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &state_->pipeOnly, &state_->previous);
}

BrokenPipeGuard::~BrokenPipeGuard() {
    // Only a SIGPIPE that arose while it was blocked is consumed, by a sigtimedwait with zero
    // timeout, so it is not delivered once the mask is restored.
    if (!state_->wasPending) {
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{0, 0};
            while (sigtimedwait(&state_->pipeOnly, nullptr, &noWait) < 0 && errno == EINTR) {
            }
        }
    }
    pthread_sigmask(SIG_SETMASK, &state_->previous, nullptr);
}
