#pragma once
// A scripted TCP server on a free loopback port, run on its own thread. The n-th connection it
// accepts gets the n-th scripted exchange; connections after the script are closed at once.
// It records the bytes each connection sent. With a TLS identity every connection is TLS.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hltest {

// What the server does with one connection.
struct ScriptedExchange {
    enum class Action {
        Reply,              // send `reply` (then `fillerBytes`), then close
        CloseWithoutAnswer, // close without sending anything
        StaySilent,         // send nothing and keep the connection open until the client closes
        Reset,              // abort the connection (TCP reset) without sending anything
    };
    Action action = Action::Reply;
    std::string reply;
    // 0 sends the reply in one piece; otherwise in pieces of this many bytes.
    std::size_t pieceSize = 0;
    // Pause before each piece (a slow server).
    std::chrono::milliseconds pieceDelay{0};
    // After the reply, this many filler bytes ('x'), stopping when the client goes away.
    std::uint64_t fillerBytes = 0;
    // true: first read a whole HTTP request (headers, then a Content-Length body);
    // false: take only what arrives first (e.g. a TLS hello on a plain server).
    bool readRequest = true;
    // TLS: end with close_notify; false closes the connection without it (a cut transfer).
    bool closeNotify = true;

    static ScriptedExchange replyWith(std::string bytes);
    static ScriptedExchange closeWithoutAnswer();
    static ScriptedExchange staySilent();
    static ScriptedExchange reset();
};

// Certificate and key (PEM files) the server presents; empty means plain TCP.
struct TlsIdentity {
    std::string certFile;
    std::string keyFile;
};

class ScriptedServer {
public:
    explicit ScriptedServer(std::vector<ScriptedExchange> script, TlsIdentity tls = {});
    explicit ScriptedServer(ScriptedExchange exchange, TlsIdentity tls = {});
    ~ScriptedServer(); // stops the thread and closes every socket
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // False when the server could not listen (or load its TLS identity).
    bool ok() const;
    int port() const;
    // Connections accepted so far (also those beyond the script).
    std::size_t connectionCount() const;
    // Connections whose exchange has ended (reply sent and connection closed).
    std::size_t finishedCount() const;
    // The bytes received on the index-th connection (empty when there is none).
    std::string request(std::size_t index = 0) const;
    std::vector<std::string> requests() const;
    // Waits until `count` exchanges have ended.
    bool waitUntilFinished(std::size_t count,
                           std::chrono::milliseconds bound = std::chrono::seconds(10)) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace hltest
