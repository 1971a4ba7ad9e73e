// The Windows forms of the test support's system calls (support/Sockets.h, the temporary
// folders of support/TestSupport.h). The Windows tests start no programs of the build machine
// (nginx, php): the functions that would start one answer that none was started.
#include "support/Sockets.h"
#include "support/TestSupport.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <filesystem>
#include <random>

namespace hltest {

namespace {

// Winsock is started at most once per process: the function-local static runs WSAStartup on the
// first call only, with thread-safe initialisation. Its result is kept but not acted on, so a
// failed start shows up later as failing socket calls.
void startWinsock() {
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

// SocketHandle and SOCKET convert both ways with static_cast; kNoSocket stands where Winsock would
// give INVALID_SOCKET.
SOCKET native(SocketHandle socket) {
    return static_cast<SOCKET>(socket);
}

// Address and port must be in network byte order, hence htonl and htons. Port 0 lets bind pick any
// free port.
sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<u_short>(port));
    return address;
}

// startWinsock runs first, so no caller needs a setup of its own. WSA_FLAG_NO_HANDLE_INHERIT keeps
// the socket out of started child processes.
SocketHandle newSocket() {
    startWinsock();
    const SOCKET made = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                     WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    return made == INVALID_SOCKET ? kNoSocket : static_cast<SocketHandle>(made);
}

} // namespace

// port is in and out. Pass 0 to get a free port: getsockname after bind reads the port actually
// given, e.g. 0 in, 50123 out. On any failure the socket is closed and port stays as passed.
SocketHandle loopbackListener(int& port, int backlog) {
    const SocketHandle socket = newSocket();
    if (socket == kNoSocket) {
        return kNoSocket;
    }
    sockaddr_in address = loopbackAddress(port);
    int size = sizeof address;
    // The || chain stops at the first failing call, so listen runs only on a bound socket and
    // getsockname only on a listening one.
    if (::bind(native(socket), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(native(socket), backlog) != 0 ||
        ::getsockname(native(socket), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        closeSocket(socket);
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return socket;
}

SocketHandle acceptConnection(SocketHandle listener) {
    // Blocks until a peer connects, since the listener stays blocking.
    const SOCKET accepted = ::accept(native(listener), nullptr, nullptr);
    if (accepted == INVALID_SOCKET) {
        return kNoSocket;
    }
    // The accepted socket is made non-blocking, so sendSome and receiveSome on it return -1 with
    // lastCallWouldBlock() true instead of waiting. Inheritance is cleared on its handle, as
    // newSocket asks for its own sockets.
    u_long nonBlocking = 1;
    ::ioctlsocket(accepted, FIONBIO, &nonBlocking);
    ::SetHandleInformation(reinterpret_cast<HANDLE>(accepted), HANDLE_FLAG_INHERIT, 0);
    return static_cast<SocketHandle>(accepted);
}

SocketHandle connectLoopback(int port) {
    const SocketHandle socket = newSocket();
    if (socket == kNoSocket) {
        return kNoSocket;
    }
    const sockaddr_in address = loopbackAddress(port);
    // On failure the new socket is closed here, so the caller owns nothing.
    if (::connect(native(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
        0) {
        closeSocket(socket);
        return kNoSocket;
    }
    return socket;
}

// kNoSocket is ignored, so a handle that was never made can be passed.
void closeSocket(SocketHandle socket) {
    if (socket != kNoSocket) {
        ::closesocket(native(socket));
    }
}

void resetOnClose(SocketHandle socket) {
    // l_onoff 1 with l_linger 0 makes closesocket abort the connection with a reset instead of a
    // graceful close.
    linger hard{1, 0};
    ::setsockopt(native(socket), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard),
                 sizeof hard);
}

// send takes an int length, so the size is capped at 1 << 30 to keep the cast in range. The count
// actually sent is returned and may be smaller than size.
long sendSome(SocketHandle socket, const char* bytes, std::size_t size) {
    const int n =
        ::send(native(socket), bytes, static_cast<int>(std::min<std::size_t>(size, 1 << 30)), 0);
    return n == SOCKET_ERROR ? -1 : n;
}

// Returns 0 when the peer closed, -1 on error, otherwise the bytes read, at most 1 << 30.
long receiveSome(SocketHandle socket, char* into, std::size_t room) {
    const int n =
        ::recv(native(socket), into, static_cast<int>(std::min<std::size_t>(room, 1 << 30)), 0);
    return n == SOCKET_ERROR ? -1 : n;
}

// Must be called right after the failing call, before another Winsock call on this thread replaces
// the last error.
bool lastCallWouldBlock() {
    return ::WSAGetLastError() == WSAEWOULDBLOCK;
}

// Each wait asks for writability or readability, never both, and polls[i] matches waits[i]. Any
// revents counts as ready, so a socket in error or hang-up is marked ready too. On timeout 0 is
// returned with every flag false; on error -1, with the flags left as they were.
int waitForSockets(std::vector<SocketWait>& waits, int milliseconds) {
    std::vector<WSAPOLLFD> polls;
    for (const SocketWait& wait : waits) {
        polls.push_back(
            {native(wait.socket), static_cast<short>(wait.writable ? POLLOUT : POLLIN), 0});
    }
    const int ready = ::WSAPoll(polls.data(), static_cast<ULONG>(polls.size()), milliseconds);
    if (ready == SOCKET_ERROR) {
        return -1;
    }
    for (std::size_t i = 0; i < waits.size(); ++i) {
        waits[i].ready = polls[i].revents != 0;
    }
    return ready;
}

// Winsock waits only on sockets: the signal is a connected loopback pair.
StopSignal::StopSignal() {
    // Port 0 takes any free port; a backlog of 1 holds the single connection.
    int port = 0;
    const SocketHandle listener = loopbackListener(port, 1);
    if (listener == kNoSocket) {
        return;
    }
    // accept runs only after connect succeeded, so a failed connect never leaves the constructor
    // blocked in accept.
    raiser_ = connectLoopback(port);
    if (raiser_ != kNoSocket) {
        watched_ = acceptConnection(listener);
    }
    // The listener is only needed to build the pair and is closed either way.
    closeSocket(listener);
}

StopSignal::~StopSignal() {
    closeSocket(watched_);
    closeSocket(raiser_);
}

// One byte sent on raiser_ makes watched_ readable, which is what a waitForSockets on watched_
// reports.
void StopSignal::raise() {
    const char stop = 's';
    ::send(native(raiser_), &stop, 1, 0);
}

// Nothing to hold back here: Windows raises no broken-pipe signal on sockets.
void holdBackBrokenPipeOnThisThread() {}

// Names are "hltest-" plus a random number. create_directory returns false when the name already
// exists, so up to 100 names are drawn. An empty string means no folder was made.
std::string makeTempFolder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return {};
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path folder = base / ("hltest-" + std::to_string(random()));
        if (std::filesystem::create_directory(folder, error)) {
            return folder.u8string();
        }
    }
    return {};
}

// Answers -1, meaning no program was started.
int startProgram(const std::vector<std::string>& /*argv*/, const std::string& /*logFile*/,
                 const std::string& /*workDir*/) {
    return -1;
}

int runProgram(const std::vector<std::string>& /*argv*/, const std::string& /*logFile*/,
               const std::string& /*workDir*/) {
    return -1;
}

ListenWait waitForListening(int /*pid*/, int /*port*/, std::chrono::milliseconds /*bound*/) {
    // Ended tells the caller no program is listening.
    return ListenWait::Ended;
}

void stopProgram(int /*pid*/, std::chrono::milliseconds /*grace*/) {}

// No memory figures are kept here: the peak reads 0 and a reset reports failure.
std::size_t peakResidentBytes() {
    return 0;
}

bool resetPeakMemory() {
    return false;
}

} // namespace hltest
