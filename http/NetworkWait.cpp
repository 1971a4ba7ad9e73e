#include "http/NetworkWait.h"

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
