#pragma once
// One connection to a server, plain TCP or verified TLS, for one request and its response at a
// time: connect, send, receive (until the server closes), disconnect.
#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

class HttpRequest;
class HttpResponse;

// The result of connect, send and receive, the same numbers for all three.
enum class ConnectionResult : int {
    Ok = 0,                  // connected / request written / usable response (200, or 500)
    Failed = 1,              // not connected (any failure, or already connected) / nothing usable
    Closed = 2,              // write or read failed, or timed out; the connection is closed
    Redirect = 3,            // 301, 302 or 303 with "Location"; location() holds the target
    CertificateRejected = 4, // the server's certificate failed verification (connect only)
};
// The value's name ("Ok"), for logs and test messages; "?" for a value outside the list.
const char* connectionResultName(ConnectionResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(ConnectionResult value, std::ostream* out);

class HttpConnection {
public:
    // Received bytes beyond this fail the receive like a lack of memory (code Failed).
    static constexpr std::size_t kMaxResponseBytes = std::size_t{64} << 20;
    static constexpr std::chrono::milliseconds kDefaultReceiveTimeout{30000};
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{21000};
    // Connect, handshake, send and receive of one exchange together, however the server paces
    // its bytes: long enough for the largest answer on a slow line, short of "frozen for good".
    static constexpr std::chrono::milliseconds kDefaultExchangeTimeout{120000};

    HttpConnection();
    ~HttpConnection(); // disconnects
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // Opens a connection over TLS when wantTls is set or port is 443, else plain TCP (IPv4).
    // TLS trusts only the certificates in "cacert.pem" of the working directory and checks the
    // host name (or IP address) against the certificate.
    ConnectionResult connect(const std::string& host, int port, bool wantTls);
    // Writes the composed request, adding "Accept-Encoding: gzip" first.
    ConnectionResult send(HttpRequest& request);
    // Reads until the server closes, parses into `response` and classifies its status.
    ConnectionResult receive(HttpResponse& response);
    // Closes the connection; true when closed afterwards.
    bool disconnect();

    // The target of the redirect seen by the last receive; empty otherwise.
    const std::string& location() const;
    bool isConnected() const;
    bool isSecure() const;

    // How long the handshake, send and receive wait for any progress (silence since the last
    // byte) before they end like a read error.
    void setReceiveTimeout(std::chrono::milliseconds timeout);
    // How long connect waits for the TCP connection to be accepted.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    // How long one exchange may take in all, counted from connect: past it the handshake fails
    // like a failed connect, and send and receive end like a read error.
    void setExchangeTimeout(std::chrono::milliseconds timeout);
    // For tests: connect dials this port instead; the port given to connect still chooses the
    // transport (443 means TLS). 0 turns it off.
    void setDialPortForTesting(int port);
    // For tests: connect dials this host instead; the host given to connect is still the name
    // checked against the certificate. Empty turns it off.
    void setDialHostForTesting(const std::string& host);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
