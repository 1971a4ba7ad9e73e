#pragma once
// An HTTP proxy on a free loopback port, run on its own threads: CONNECT tunnels and plain
// requests in absolute form, to servers it finds by name in its own table (never DNS), so tests
// can name a server that only the proxy knows. It records the header block of every request it
// was sent, and can refuse every request or ask for Basic credentials.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hltest {

struct ProxyOptions {
    // Host name (as the client names it) -> port on 127.0.0.1 where that server listens.
    std::map<std::string, int> servers;
    // Answer every request "403 Forbidden".
    bool refuse = false;
    // When not empty, the "Proxy-Authorization" value a request must carry; others get
    // "407 Proxy Authentication Required".
    std::string requiredAuthorization;
};

class ScriptedProxy {
public:
    explicit ScriptedProxy(ProxyOptions options);
    ~ScriptedProxy(); // stops every thread and closes every socket
    ScriptedProxy(const ScriptedProxy&) = delete;
    ScriptedProxy& operator=(const ScriptedProxy&) = delete;

    bool ok() const;
    int port() const;
    // The header block of each request received, in order of arrival.
    std::vector<std::string> requests() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace hltest
