#pragma once
// The few socket calls the test servers make, the same on Linux (BSD sockets) and Windows
// (Winsock, started on first use): loopback listeners, accepted and connected sockets, waits on
// several sockets at once, and a stop signal a wait can watch.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace hltest {

using SocketHandle = std::intptr_t;
constexpr SocketHandle kNoSocket = -1;

// A socket listening on 127.0.0.1:port (0: a free port, written back into `port`); kNoSocket
// when that fails.
SocketHandle loopbackListener(int& port, int backlog = 16);
// The next connection of `listener`, non-blocking and not inherited; kNoSocket when none.
SocketHandle acceptConnection(SocketHandle listener);
// A blocking connection to 127.0.0.1:port; kNoSocket when nothing accepts it.
SocketHandle connectLoopback(int port);
void closeSocket(SocketHandle socket);
// Makes the close send a TCP reset instead of an orderly end.
void resetOnClose(SocketHandle socket);

// Bytes moved (>= 0), or -1; after -1, lastCallWouldBlock() tells a full or empty buffer of a
// non-blocking socket from a broken connection. A send never raises SIGPIPE.
long sendSome(SocketHandle socket, const char* bytes, std::size_t size);
long receiveSome(SocketHandle socket, char* into, std::size_t room);
bool lastCallWouldBlock();

// A wait on one socket: `readable`/`writable` ask, `ready` answers (any event, errors included).
struct SocketWait {
    SocketHandle socket = kNoSocket;
    bool writable = false; // false: readable
    bool ready = false;
};
// Waits at most `milliseconds` (-1: without end) until one of the sockets is ready: how many
// are, 0 when time is up, -1 on an error (an interrupted wait counts as time up).
int waitForSockets(std::vector<SocketWait>& waits, int milliseconds);

// Set once from any thread; its socket turns readable then (for waitForSockets).
class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;
    bool ok() const { return watched_ != kNoSocket; }
    SocketHandle watched() const { return watched_; }
    void raise();

private:
    SocketHandle watched_ = kNoSocket;
    SocketHandle raiser_ = kNoSocket;
};

// A TLS write to a client that went away must not end the test program (SIGPIPE on Linux,
// for the calling thread; nothing to do on Windows).
void holdBackBrokenPipeOnThisThread();

} // namespace hltest
