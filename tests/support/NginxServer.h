#pragma once
// A real nginx (Debian nginx-light) run as the current user from a config in a temporary folder,
// on a free loopback port, plain or TLS. It either serves fixed bodies or proxies to a loopback
// upstream. Responses are never chunked and every connection closes after one response.
#include "support/TestSupport.h"

#include <map>
#include <string>

namespace hltest {

struct NginxOptions {
    // TLS certificate and key (PEM files); empty: plain HTTP.
    std::string certFile;
    std::string keyFile;
    // Proxy every request to http://127.0.0.1:upstreamPort (HTTP/1.0, buffered); 0: serve files.
    int upstreamPort = 0;
    // Without upstream: status 200 with this body for every path (also for a POST) ...
    std::string fixedBody;
    // ... except these paths ("/big" -> bytes), served as they are.
    std::map<std::string, std::string> files;
    std::string contentType = "text/xml; charset=utf-8";
    // Let nginx gzip text responses ("Content-Encoding: gzip").
    bool gzip = false;
};

class NginxServer {
public:
    explicit NginxServer(const NginxOptions& options);
    ~NginxServer(); // stops nginx and removes its folder
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    // True when nginx runs and accepts connections; otherwise see errorLog().
    bool ok() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string errorLog() const;

private:
    bool start(const NginxOptions& options);

    TempDir dir_;
    int pid_ = -1;
    int port_ = 0;
};

} // namespace hltest
