#pragma once
// A relay on a free loopback port in front of a real server (the demo service), run on its own
// thread, that can lose answers: it passes each whole request on, and while cutting is on it
// reads the server's whole answer (so the server has applied the call) and then closes the
// client's connection without a byte. While down, it accepts nothing: the port refuses. It keeps
// every request it passed on, as sent.
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace hltest {

class CuttingRelay {
public:
    explicit CuttingRelay(int serverPort);
    ~CuttingRelay(); // stops the thread and closes every socket
    CuttingRelay(const CuttingRelay&) = delete;
    CuttingRelay& operator=(const CuttingRelay&) = delete;

    bool ok() const;
    int port() const;
    // The next `count` connections get no answer (0: every answer passes).
    void cutNext(std::size_t count);
    // Answers withheld so far; connections relayed so far.
    std::size_t cutCount() const;
    std::size_t relayedCount() const;
    // Each request passed on, header block and body, in order.
    std::vector<std::string> requests() const;
    // Down: connections to the port are refused (the listening socket is closed); up again:
    // the same port listens once more.
    bool setDown(bool down);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace hltest
