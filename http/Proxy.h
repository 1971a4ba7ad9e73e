#pragma once
// The proxy a connection goes through, chosen from the environment as curl chooses it
// ("https_proxy", "http_proxy", "no_proxy" and their upper-case forms), and the proxy's answer to
// a CONNECT request.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// A proxy taken from an address such as "http://user:secret@proxy.example:3128/".
struct ProxyAddress {
    std::string host;
    int port = 1080;
    // Percent-decoded; both empty when the address names no user.
    std::string user;
    std::string password;
    bool hasCredentials() const { return !user.empty() || !password.empty(); }
    // The value of "Proxy-Authorization" ("Basic " and Base64 of "user:password").
    std::string authorization() const;
};

// How a connection reaches its server.
struct ProxyChoice {
    enum class Route : int {
        Direct = 0,   // no proxy is set, or "no_proxy" names the server
        Proxy = 1,    // through `proxy`
        Unusable = 2, // a proxy is set but its address cannot be used: the connection fails
    };
    Route route = Route::Direct;
    ProxyAddress proxy;
};

// Reads one environment variable; empty when unset.
using EnvironmentLookup = std::function<std::string(const char* name)>;
// The process environment.
std::string processEnvironment(const char* name);

// Parses a proxy address: an optional "http://" scheme (any other scheme is refused), optional
// "user[:password]@", a host name, IPv4 address or bracketed IPv6 address, an optional port
// (1080 when missing) and an optional path, which is ignored.
std::optional<ProxyAddress> parseProxyAddress(const std::string& text);

// True when a "no_proxy" list (names separated by commas or blanks) names `host`: "*" names every
// host, an entry names the host itself and every name below it ("example.com" and
// ".example.com" both name "hours.example.com"); case does not matter.
bool noProxyNames(const std::string& list, const std::string& host);

// The route to `host`. TLS reads "https_proxy" then "HTTPS_PROXY"; plain HTTP reads "http_proxy"
// only, as curl does: a program started for a web request may find "HTTP_PROXY" set from the
// request's "Proxy:" header. Loopback servers ("localhost", 127.0.0.0/8, ::1) are always reached
// directly, like a server "no_proxy" names.
ProxyChoice chooseProxy(const std::string& host, bool tls,
                        const EnvironmentLookup& lookup = processEnvironment);

// The proxy's answer to CONNECT, read up to the end of its header block.
struct ConnectReply {
    enum class State : int {
        Incomplete = 0, // the empty line that ends the header block has not come yet
        Complete = 1,   // `status` holds the status code (0 in the other states)
        Malformed = 2,  // no HTTP status line, or a header block past kMaxBytes
    };
    static constexpr std::size_t kMaxBytes = 16384;
    State state = State::Incomplete;
    int status = 0;
    // The bytes of the header block, empty line included, when complete.
    std::size_t headerBytes = 0;
};
ConnectReply readConnectReply(const std::string& received);
