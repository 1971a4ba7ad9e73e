#pragma once
// What a connection does while it waits on the network. Calls block the thread that makes them;
// a program with windows installs a watcher that keeps them painted meanwhile (the HTTP library
// never sees the toolkit). Without a watcher a wait is one plain poll, as before.
#include "platform/Network.h"

#include <chrono>
#include <functional>

class NetworkWaitWatcher {
public:
    virtual ~NetworkWaitWatcher() = default;
    // A connection begins an exchange (connect) and ends it (disconnect); they nest.
    virtual void exchangeBegins() = 0;
    virtual void exchangeEnds() = 0;
    // Called between slices of a wait, at least every kNetworkWaitSlice, for as long as the
    // connection waits; it must return quickly and never start another exchange.
    virtual void stillWaiting() = 0;
};

// How long one slice of a wait may last while a watcher is installed.
inline constexpr std::chrono::milliseconds kNetworkWaitSlice{50};

// Installs the process-wide watcher (nullptr removes it); the caller keeps it alive. Calls on
// other threads than the one that installed it see no watcher.
void setNetworkWaitWatcher(NetworkWaitWatcher* watcher);
NetworkWaitWatcher* networkWaitWatcher();

// Waits until the socket is ready for `event` or `until` has come: 1 when ready, 0 when the time
// is up, -1 on an error. With a watcher installed the wait is cut into slices, and the watcher is
// called between them.
int waitUntilReady(const TcpSocket& socket, SocketEvent event,
                   std::chrono::steady_clock::time_point until);

// The same for any wait: `waitSlice(ms)` waits at most ms milliseconds and answers 1 when ready,
// 0 when not yet, -1 on an error.
int waitInSlices(const std::function<int(int milliseconds)>& waitSlice,
                 std::chrono::steady_clock::time_point until);
