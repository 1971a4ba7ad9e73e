#include "http/HttpConnection.h"

#include "foundation/ProductInfo.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/NameLookup.h"
#include "http/NetworkWait.h"
#include "http/Proxy.h"
#include "http/TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <ostream>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kReadStep = 128000;
constexpr const char* kCaBundleFile = "cacert.pem";

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// A TCP connection to host:port, left in non-blocking mode; invalid on any failure or when the
// connection is not accepted before `deadline`.
TcpSocket openTcp(const std::string& host, int port, Clock::time_point deadline) {
    if (port <= 0 || port > 65535) {
        return TcpSocket();
    }
    IPv4Address address;
    if (lookUpIPv4(host, deadline, address) != NameLookup::Found) {
        return TcpSocket();
    }
    TcpSocket socket;
    if (!socket.startConnect(address, port) ||
        waitUntilReady(socket, SocketEvent::Writable, deadline) != 1 || !socket.connected()) {
        return TcpSocket();
    }
    // Each request goes out in one write; after a TLS handshake, Nagle's algorithm would hold
    // it back until the server acknowledges the handshake's last message.
    socket.sendAtOnce();
    return socket;
}

bool isIpAddress(const std::string& host) {
    IPv4Address v4;
    std::array<std::uint8_t, 16> v6{};
    return parseIPv4(host, v4) || parseIPv6(host, v6);
}

constexpr std::size_t kBufferLimit = HttpConnection::kMaxResponseBytes + 1;

// Doubles the reading buffer when it is full, so each read may take all the socket holds. False
// when the cap has been passed or memory ran out.
bool makeRoom(ByteBuffer& buffer, std::size_t used) {
    if (used < buffer.size()) {
        return true;
    }
    return buffer.size() < kBufferLimit &&
           buffer.resize(std::min(std::max(buffer.size() * 2, kReadStep), kBufferLimit));
}

// Once the header block has arrived, makes room for the whole announced answer and one byte more
// for the close, so a large body is read straight into place and never copied to a larger
// buffer. True when the header block has nothing more to tell; `searched` counts the bytes
// already looked through for its end.
bool fitAnnouncedSize(ByteBuffer& buffer, std::size_t used, std::size_t& searched) {
    const HttpResponse::AnnouncedSize announced = HttpResponse::announcedSize(
        std::string_view(buffer.data(), used), searched > 3 ? searched - 3 : 0);
    searched = used;
    if (!announced.headerBlockEnded) {
        return used > HttpResponse::kMaxHeaderBlockBytes;
    }
    if (announced.total && *announced.total >= buffer.size()) {
        buffer.resize(std::min(*announced.total + 1, kBufferLimit)); // else it grows by doubling
    }
    return true;
}

} // namespace

struct HttpConnection::Impl {
    bool connected = false;
    const bool acceptGzip = true;
    bool secure = false;
    TcpSocket socket;
    std::shared_ptr<SSL_CTX> tlsContext; // shared by the connections (http/TlsContext.h)
    std::unique_ptr<SSL, SslFree> tls;
    bool tlsBroken = false; // after a fatal TLS error no close_notify may be sent
    const bool acceptServerError = true;
    std::string location;

    milliseconds receiveTimeout = kDefaultReceiveTimeout;
    milliseconds connectTimeout = kDefaultConnectTimeout;
    milliseconds exchangeTimeout = kDefaultExchangeTimeout;
    // The end of the exchange that connect began: nothing waits past it.
    Clock::time_point deadline;
    std::string dialHost;
    int dialPort = 0;
    // The route chosen at connect, and the server asked for (the proxy needs its name).
    ProxyChoice route;
    // The watcher told that this exchange began, told again when it ends.
    NetworkWaitWatcher* watcher = nullptr;
    std::string targetHost;
    int targetPort = 0;

    // Waits until the socket is ready for `events`, at most the receive time-out after
    // `lastProgress` and never past the deadline. False when the time is up.
    bool waitForSocket(SocketEvent event, Clock::time_point lastProgress) const;
    // Waits for what the last TLS call asked for; false on a TLS error or when the time is up.
    bool waitForTls(int callResult, Clock::time_point& lastProgress);

    // Opens `socket` to the server, or to the proxy and through it a tunnel to the server when
    // `tunnel` is set. False on any failure.
    bool openRoute(const std::string& host, int port, bool tunnel);
    // Asks the proxy on `socket` for a tunnel to host:port; true when it answers 2xx.
    bool openTunnel(const std::string& host, int port);
    ConnectionResult connectPlain(const std::string& host, int port);
    ConnectionResult connectTls(const std::string& host, int port);
    bool writePlain(const std::string& text);
    bool writeTls(const std::string& text);
    enum class ReadOutcome { Data, End, Error };
    ReadOutcome readPlain(char* into, std::size_t room, std::size_t& got);
    ReadOutcome readTls(char* into, std::size_t room, std::size_t& got);
    void release();
    ConnectionResult connect(const std::string& host, int port);
    void endExchange() {
        if (watcher) {
            watcher->exchangeEnds();
        }
        watcher = nullptr;
    }
};

bool HttpConnection::Impl::waitForSocket(SocketEvent event, Clock::time_point lastProgress) const {
    return waitUntilReady(socket, event, std::min(lastProgress + receiveTimeout, deadline)) == 1;
}

bool HttpConnection::Impl::waitForTls(int callResult, Clock::time_point& lastProgress) {
    const int error = SSL_get_error(tls.get(), callResult);
    if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) ||
        !waitForSocket(error == SSL_ERROR_WANT_READ ? SocketEvent::Readable : SocketEvent::Writable,
                       lastProgress)) {
        tlsBroken = true;
        return false;
    }
    lastProgress = Clock::now();
    return true;
}

bool HttpConnection::Impl::openRoute(const std::string& host, int port, bool tunnel) {
    const Clock::time_point connectDeadline = std::min(Clock::now() + connectTimeout, deadline);
    if (route.route != ProxyChoice::Route::Proxy) {
        socket = openTcp(dialHost.empty() ? host : dialHost, port, connectDeadline);
        return socket.valid();
    }
    socket = openTcp(route.proxy.host, route.proxy.port, connectDeadline);
    if (socket.valid() && tunnel && !openTunnel(host, port)) {
        socket.close();
    }
    return socket.valid();
}

bool HttpConnection::Impl::openTunnel(const std::string& host, int port) {
    for (char c : host) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return false; // would end the request line
        }
    }
    const bool bracket = host.find(':') != std::string::npos && host.front() != '[';
    const std::string authority = (bracket ? "[" + host + "]" : host) + ":" + std::to_string(port);
    std::string text = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority +
                       "\r\nUser-Agent: " + productNameAndVersion() + "\r\n";
    if (route.proxy.hasCredentials()) {
        text += "Proxy-Authorization: " + route.proxy.authorization() + "\r\n";
    }
    text += "\r\n";
    if (!writePlain(text)) {
        return false;
    }
    // One byte at a time: the proxy's header block must be read to its end and not a byte
    // further, where the server's TLS bytes begin.
    std::string received;
    for (;;) {
        char byte = 0;
        std::size_t got = 0;
        if (readPlain(&byte, 1, got) != ReadOutcome::Data) {
            return false;
        }
        received += byte;
        const ConnectReply reply = readConnectReply(received);
        if (reply.state == ConnectReply::State::Malformed) {
            return false;
        }
        if (reply.state == ConnectReply::State::Complete) {
            return reply.status >= 200 && reply.status < 300;
        }
    }
}

ConnectionResult HttpConnection::Impl::connectPlain(const std::string& host, int port) {
    if (!openRoute(host, port, false)) {
        return ConnectionResult::Failed;
    }
    connected = true;
    return ConnectionResult::Ok;
}

ConnectionResult HttpConnection::Impl::connectTls(const std::string& host, int port) {
    BrokenPipeGuard guard;
    tlsContext = clientTlsContext(kCaBundleFile);
    if (!tlsContext) {
        release();
        return ConnectionResult::Failed;
    }
    tls.reset(SSL_new(tlsContext.get()));
    if (!tls) {
        release();
        return ConnectionResult::Failed;
    }
    // Names are matched against the certificate's subject alternative names only, as browsers do:
    // never its common name, and a wildcard only as a whole label ("*.example.com", not
    // "f*.example.com").
    SSL_set_hostflags(tls.get(),
                      X509_CHECK_FLAG_NEVER_CHECK_SUBJECT | X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (isIpAddress(host)) {
        if (!X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls.get()), host.c_str())) {
            release();
            return ConnectionResult::Failed;
        }
    } else {
        if (!SSL_set1_host(tls.get(), host.c_str()) ||
            !SSL_set_tlsext_host_name(tls.get(), host.c_str())) {
            release();
            return ConnectionResult::Failed;
        }
    }

    // The socket stays non-blocking: every wait of the handshake, and of the reads and writes
    // after it, is a poll bounded by the receive time-out and the exchange's deadline.
    if (!openRoute(host, port, true) || !SSL_set_fd(tls.get(), socket.tlsHandle())) {
        release();
        return ConnectionResult::Failed;
    }
    Clock::time_point lastProgress = Clock::now();
    for (;;) {
        ERR_clear_error();
        const int result = SSL_connect(tls.get());
        if (result == 1) {
            break;
        }
        if (!waitForTls(result, lastProgress)) {
            release();
            return ConnectionResult::Failed;
        }
    }
    if (SSL_get0_peer_certificate(tls.get()) == nullptr ||
        SSL_get_verify_result(tls.get()) != X509_V_OK) {
        release();
        return ConnectionResult::CertificateRejected;
    }
    connected = true;
    return ConnectionResult::Ok;
}

bool HttpConnection::Impl::writePlain(const std::string& text) {
    std::size_t written = 0;
    Clock::time_point lastProgress = Clock::now();
    while (written < text.size()) {
        const long n = socket.sendSome(text.data() + written, text.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            lastProgress = Clock::now();
            continue;
        }
        if (n == TcpSocket::kWouldBlock) {
            if (!waitForSocket(SocketEvent::Writable, lastProgress)) {
                return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

bool HttpConnection::Impl::writeTls(const std::string& text) {
    BrokenPipeGuard guard;
    std::size_t written = 0;
    Clock::time_point lastProgress = Clock::now();
    while (written < text.size()) {
        std::size_t done = 0;
        ERR_clear_error();
        const int result =
            SSL_write_ex(tls.get(), text.data() + written, text.size() - written, &done);
        if (result == 1) {
            written += done;
            lastProgress = Clock::now();
        } else if (!waitForTls(result, lastProgress)) {
            return false; // a retry passes the same bytes again, as OpenSSL requires
        }
    }
    return true;
}

HttpConnection::Impl::ReadOutcome HttpConnection::Impl::readPlain(char* into, std::size_t room,
                                                                  std::size_t& got) {
    Clock::time_point lastProgress = Clock::now();
    for (;;) {
        const long n = socket.receiveSome(into, room);
        if (n > 0) {
            got = static_cast<std::size_t>(n);
            return ReadOutcome::Data;
        }
        if (n == 0) {
            return ReadOutcome::End;
        }
        if (n != TcpSocket::kWouldBlock) {
            return ReadOutcome::Error;
        }
        // Wait for the socket, not the clock: the wait ends as soon as bytes arrive.
        if (!waitForSocket(SocketEvent::Readable, lastProgress)) {
            return ReadOutcome::Error;
        }
    }
}

HttpConnection::Impl::ReadOutcome HttpConnection::Impl::readTls(char* into, std::size_t room,
                                                                std::size_t& got) {
    Clock::time_point lastProgress = Clock::now();
    for (;;) {
        ERR_clear_error();
        const int result = SSL_read_ex(tls.get(), into, room, &got);
        if (result == 1) {
            return ReadOutcome::Data;
        }
        if (SSL_get_error(tls.get(), result) == SSL_ERROR_ZERO_RETURN) {
            return ReadOutcome::End;
        }
        // A fatal error, or no byte within the receive time-out or before the deadline.
        if (!waitForTls(result, lastProgress)) {
            return ReadOutcome::Error;
        }
    }
}

void HttpConnection::Impl::release() {
    if (tls) {
        if (connected && !tlsBroken) {
            BrokenPipeGuard guard;
            SSL_shutdown(tls.get());
        }
        tls.reset();
    }
    tlsContext.reset();
    socket.close();
    tlsBroken = false;
    ERR_clear_error();
}

HttpConnection::HttpConnection() : impl_(std::make_unique<Impl>()) {}

HttpConnection::~HttpConnection() {
    disconnect();
}

ConnectionResult HttpConnection::connect(const std::string& host, int port, bool wantTls) {
    if (impl_->connected) {
        return ConnectionResult::Failed;
    }
    impl_->secure = port == 443 || wantTls;
    impl_->deadline = Clock::now() + impl_->exchangeTimeout;
    impl_->watcher = networkWaitWatcher();
    if (impl_->watcher) {
        impl_->watcher->exchangeBegins();
    }
    const ConnectionResult result = impl_->connect(host, port);
    if (result != ConnectionResult::Ok) {
        impl_->endExchange();
    }
    return result;
}

ConnectionResult HttpConnection::Impl::connect(const std::string& host, int port) {
    route = chooseProxy(host, secure);
    targetHost = host;
    targetPort = port;
    if (route.route == ProxyChoice::Route::Unusable) {
        return ConnectionResult::Failed;
    }
    // The dial overrides stand in for the server's address; a proxy is dialled by its own.
    const int dialled =
        dialPort != 0 && route.route == ProxyChoice::Route::Direct ? dialPort : port;
    return secure ? connectTls(host, dialled) : connectPlain(host, dialled);
}

ConnectionResult HttpConnection::send(HttpRequest& request) {
    if (!impl_->connected) {
        return ConnectionResult::Failed;
    }
    if (impl_->acceptGzip) {
        request.setHeader("Accept-Encoding", "gzip");
    }
    if (impl_->route.route == ProxyChoice::Route::Proxy && !impl_->secure) {
        // Plain HTTP goes to the proxy whole, with the server's address on the request line.
        request.setOrigin(
            "http://" + impl_->targetHost +
            (impl_->targetPort == 80 ? std::string() : ":" + std::to_string(impl_->targetPort)));
        if (impl_->route.proxy.hasCredentials()) {
            request.setHeader("Proxy-Authorization", impl_->route.proxy.authorization());
        }
    }
    const std::string& text = request.compose();
    bool written = impl_->secure ? impl_->writeTls(text) : impl_->writePlain(text);
    if (!written) {
        disconnect();
        return ConnectionResult::Closed;
    }
    return ConnectionResult::Ok;
}

ConnectionResult HttpConnection::receive(HttpResponse& response) {
    if (!impl_->connected) {
        return ConnectionResult::Closed;
    }
    impl_->location.clear();
    // TLS reads may write too (alerts, key updates) to a server that has gone.
    std::optional<BrokenPipeGuard> guard;
    if (impl_->secure) {
        guard.emplace();
    }

    ByteBuffer buffer;
    std::size_t used = 0;
    bool sized = false; // the announced size has been read from the header block
    std::size_t searched = 0;
    for (;;) {
        if (!makeRoom(buffer, used)) {
            return ConnectionResult::Failed; // more than the cap, or out of memory: what was read
                                             // is dropped
        }
        std::size_t got = 0;
        Impl::ReadOutcome outcome =
            impl_->secure ? impl_->readTls(buffer.data() + used, buffer.size() - used, got)
                          : impl_->readPlain(buffer.data() + used, buffer.size() - used, got);
        if (outcome == Impl::ReadOutcome::End) {
            break;
        }
        if (outcome == Impl::ReadOutcome::Error) {
            disconnect();
            return ConnectionResult::Closed;
        }
        used += got;
        if (!sized) {
            sized = fitAnnouncedSize(buffer, used, searched);
        }
    }
    if (used == 0) {
        return ConnectionResult::Failed;
    }
    buffer.resize(used);
    response.setData(std::move(buffer));
    if (!response.parse()) {
        response.dropData();
        if (response.fault() == ResponseFault::BodyCut) {
            // Fewer body bytes than "Content-Length" announced: the transfer broke off.
            disconnect();
            return ConnectionResult::Closed;
        }
        return ConnectionResult::Failed;
    }

    switch (response.statusCode()) {
    case 200:
        return ConnectionResult::Ok;
    case 500:
        return impl_->acceptServerError ? ConnectionResult::Ok : ConnectionResult::Failed;
    case 301:
    case 302:
    case 303:
        return response.findHeader("Location", impl_->location) ? ConnectionResult::Redirect
                                                                : ConnectionResult::Failed;
    default:
        return ConnectionResult::Failed;
    }
}

bool HttpConnection::disconnect() {
    if (!impl_->connected) {
        return true;
    }
    impl_->release();
    impl_->connected = false;
    impl_->endExchange();
    return true;
}

const std::string& HttpConnection::location() const {
    return impl_->location;
}

bool HttpConnection::isConnected() const {
    return impl_->connected;
}

bool HttpConnection::isSecure() const {
    return impl_->secure;
}

void HttpConnection::setReceiveTimeout(milliseconds timeout) {
    impl_->receiveTimeout = timeout;
}

void HttpConnection::setExchangeTimeout(milliseconds timeout) {
    impl_->exchangeTimeout = timeout;
}

void HttpConnection::setConnectTimeout(milliseconds timeout) {
    impl_->connectTimeout = timeout;
}

void HttpConnection::setDialPortForTesting(int port) {
    impl_->dialPort = port;
}

void HttpConnection::setDialHostForTesting(const std::string& host) {
    impl_->dialHost = host;
}

const char* connectionResultName(ConnectionResult value) {
    switch (value) {
    case ConnectionResult::Ok:
        return "Ok";
    case ConnectionResult::Failed:
        return "Failed";
    case ConnectionResult::Closed:
        return "Closed";
    case ConnectionResult::Redirect:
        return "Redirect";
    case ConnectionResult::CertificateRejected:
        return "CertificateRejected";
    }
    return "?";
}

void PrintTo(ConnectionResult value, std::ostream* out) {
    *out << connectionResultName(value) << " (" << static_cast<int>(value) << ")";
}
