#include "http/NetworkWait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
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

int waitUntilReady(int fd, short events, std::chrono::steady_clock::time_point until) {
    NetworkWaitWatcher* watcher = networkWaitWatcher();
    for (;;) {
        const int left = remainingMs(until);
        const int slice =
            watcher ? std::min(left, static_cast<int>(kNetworkWaitSlice.count())) : left;
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, slice);
        if (ready > 0) {
            return 1;
        }
        if (ready < 0 && errno != EINTR) {
            return -1;
        }
        if (ready == 0 && slice == left) {
            return 0;
        }
        if (watcher) {
            watcher->stillWaiting();
        }
    }
}
