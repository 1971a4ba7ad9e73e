/*
 * Nonblocking IPv4 TCP connections over Winsock, with the socket kept in handle_ as an integer
 * until close. startConnect creates the socket, makes it nonblocking and begins the connect.
 * waitFor then polls for writability or readability, and connected reads SO_ERROR to tell a
 * finished connect from a failed one. sendSome and receiveSome each move at most one chunk and
 * report WSAEWOULDBLOCK as kWouldBlock, so callers loop around waitFor.
 */
#include "platform/Network.h"

#include "SystemSockets.h"

#include <algorithm>
#include <cstring>

namespace {

SOCKET held(std::intptr_t handle) {
    return static_cast<SOCKET>(handle);
}

} // namespace

bool TcpSocket::startConnect(const IPv4Address& address, int port) {
    // Any earlier socket is closed first, so a failed start leaves the object holding no socket.
    close();
    if (!socketsReady()) {
        return false;
    }
    // WSA_FLAG_NO_HANDLE_INHERIT: a started program does not get the connection.
    const SOCKET socket =
        ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET) {
        return false;
    }
    // Stored before the calls below, so that close() on any later failure releases the socket.
    handle_ = static_cast<std::intptr_t>(socket);
    u_long nonBlocking = 1;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = ::htons(static_cast<u_short>(port));
    std::memcpy(&target.sin_addr.s_addr, address.bytes.data(), 4);
    // A nonblocking connect normally reports WSAEWOULDBLOCK while the handshake runs, so only
    // other errors end the attempt.
    if (::ioctlsocket(socket, FIONBIO, &nonBlocking) != 0 ||
        (::connect(socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 &&
         ::WSAGetLastError() != WSAEWOULDBLOCK)) {
        close();
        return false;
    }
    return true;
}

bool TcpSocket::connected() const {
    int error = 0;
    int size = sizeof error;
    return valid() &&
           ::getsockopt(held(handle_), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                        &size) == 0 &&
           error == 0;
}

void TcpSocket::sendAtOnce() {
    BOOL on = TRUE;
    ::setsockopt(held(handle_), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
                 sizeof on);
}

long TcpSocket::sendSome(const char* bytes, std::size_t size) {
    // send and recv take an int length, so at most 2^30 bytes go per call and the returned count
    // tells how many were taken.
    const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 30));
    const int n = ::send(held(handle_), bytes, chunk, 0);
    if (n >= 0) {
        return n;
    }
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : kFailed;
}

long TcpSocket::receiveSome(char* into, std::size_t room) {
    const int chunk = static_cast<int>(std::min<std::size_t>(room, 1 << 30));
    const int n = ::recv(held(handle_), into, chunk, 0);
    if (n >= 0) {
        return n;
    }
    return ::WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : kFailed;
}

int TcpSocket::waitFor(SocketEvent event, int milliseconds) const {
    // A refused connection wakes the wait too (as an error); connected() tells which it was.
    WSAPOLLFD p{held(handle_),
                static_cast<SHORT>(event == SocketEvent::Readable ? POLLRDNORM : POLLWRNORM), 0};
    // Returns 1 when the socket is ready, 0 when the time runs out and -1 when the poll itself
    // fails.
    const int ready = ::WSAPoll(&p, 1, milliseconds);
    if (ready > 0) {
        return 1;
    }
    return ready == 0 ? 0 : -1;
}

void TcpSocket::close() {
    if (handle_ != kNone) {
        ::closesocket(held(handle_));
        handle_ = kNone;
    }
}

// The guard holds no state and its constructor and destructor do nothing.
struct BrokenPipeGuard::State {};

BrokenPipeGuard::BrokenPipeGuard() = default;
BrokenPipeGuard::~BrokenPipeGuard() = default;
