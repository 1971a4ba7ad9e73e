#pragma once
// TCP over IPv4 in the program's own terms: addresses, the system's name lookup, and a
// non-blocking socket with its waits. BSD sockets on Linux, Winsock 2.2 on Windows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// An IPv4 address, its four bytes in the order they are written ("127.0.0.1" is {127, 0, 0, 1}).
struct IPv4Address {
    std::array<std::uint8_t, 4> bytes{};
    bool operator==(const IPv4Address& other) const { return bytes == other.bytes; }
};

// A dotted IPv4 address ("10.0.0.1"); false (address untouched) for anything else.
bool parseIPv4(const std::string& text, IPv4Address& address);
// An IPv6 address ("::1"); false (bytes untouched) for anything else.
bool parseIPv6(const std::string& text, std::array<std::uint8_t, 16>& bytes);

// The system's resolver (getaddrinfo: hosts file, DNS and whatever else the system asks): the
// first IPv4 address of `host`. Blocks for as long as the resolver takes; false when it finds none.
bool resolveIPv4(const std::string& host, IPv4Address& address);

// What a wait for a socket waits for.
enum class SocketEvent : int { Readable = 0, Writable = 1 };

// A TCP socket of our own, non-blocking and not inherited by child processes; closed when the
// object ends.
class TcpSocket {
public:
    TcpSocket() = default;
    ~TcpSocket() { close(); }
    TcpSocket(TcpSocket&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Makes a new socket and starts connecting it to address:port. False (and no socket) when
    // either fails at once; otherwise the connection is made while the caller waits until the
    // socket is Writable and asks connected().
    bool startConnect(const IPv4Address& address, int port);
    // After the socket became writable: whether the server accepted the connection.
    bool connected() const;
    // Each write goes out at once (no Nagle delay).
    void sendAtOnce();

    // The results of sendSome and receiveSome besides a count of bytes.
    static constexpr long kWouldBlock = -1; // nothing can move now: wait for the socket
    static constexpr long kFailed = -2;     // the connection is broken
    // Sends some of the bytes: how many, or kWouldBlock or kFailed. A peer that has closed never
    // ends the process (no SIGPIPE).
    long sendSome(const char* bytes, std::size_t size);
    // Receives some bytes: how many, 0 at the end of the stream, or kWouldBlock or kFailed.
    long receiveSome(char* into, std::size_t room);

    // Waits at most `milliseconds` until the socket is ready: 1 ready, 0 time up, -1 an error.
    int waitFor(SocketEvent event, int milliseconds) const;

    bool valid() const { return handle_ != kNone; }
    // The system's socket as OpenSSL's SSL_set_fd takes it.
    int tlsHandle() const { return static_cast<int>(handle_); }
    void close();

private:
    static constexpr std::intptr_t kNone = -1; // invalid on both systems
    std::intptr_t handle_ = kNone;
};

// While one lives on this thread, a write to a connection the peer closed does not end the
// process: SIGPIPE is held back on Linux (for the TLS library's writes, which cannot ask for
// MSG_NOSIGNAL) and swallowed; Windows has no such signal.
class BrokenPipeGuard {
public:
    BrokenPipeGuard();
    ~BrokenPipeGuard();
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};
