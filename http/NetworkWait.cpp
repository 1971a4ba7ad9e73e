#include "http/NetworkWait.h"

#include <algorithm>
#include <thread>

namespace {

NetworkWaitWatcher* installedWatcher = nullptr;
std::thread::id installingThread;

} // namespace

void setNetworkWaitWatcher(NetworkWaitWatcher* watcher) {
    installedWatcher = watcher;
    installingThread = std::this_thread::get_id();
}

NetworkWaitWatcher* networkWaitWatcher() {
    return std::this_thread::get_id() == installingThread ? installedWatcher : nullptr;
}

namespace {

int remainingMs(std::chrono::steady_clock::time_point deadline) {
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    return static_cast<int>(std::max<long long>(0, std::min<long long>(left, 1 << 30)));
}

} // namespace

int waitInSlices(const std::function<int(int milliseconds)>& waitSlice,
                 std::chrono::steady_clock::time_point until) {
    NetworkWaitWatcher* watcher = networkWaitWatcher();
    for (;;) {
        const int left = remainingMs(until);
        const int slice =
            watcher ? std::min(left, static_cast<int>(kNetworkWaitSlice.count())) : left;
        const int ready = waitSlice(slice);
        if (ready != 0) {
            return ready;
        }
        if (slice == left) {
            return 0;
        }
        if (watcher) {
            watcher->stillWaiting();
        }
    }
}

int waitUntilReady(const TcpSocket& socket, SocketEvent event,
                   std::chrono::steady_clock::time_point until) {
    return waitInSlices([&](int milliseconds) { return socket.waitFor(event, milliseconds); },
                        until);
}
