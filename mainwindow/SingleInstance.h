#pragma once
// One running program per user session. The first instance holds a lock and listens on a channel
// (platform/SingleInstancePlace.h: a local socket on Linux, a DDE service on Windows, both through
// the toolkit); a later start finds the lock, asks the first one to show its window, and ends.
#include <functional>
#include <memory>
#include <string>

class wxSingleInstanceChecker;
class SingleInstanceServer;

class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another instance of this user runs; it has then been asked to show its window
    // (if it listens already).
    bool anotherIsRunning();

    // The first instance: from now on a later start's request calls `showRequested` on the GUI
    // thread. False when the socket cannot be made (the program then runs on, unreachable).
    bool listen(std::function<void()> showRequested);

    const std::string& socketPath() const { return socketPath_; }

private:
    std::string folder_;
    std::string lockName_;
    std::string socketPath_; // the channel: a socket's path, or a service's name
    std::unique_ptr<wxSingleInstanceChecker> checker_;
    std::unique_ptr<SingleInstanceServer> server_;
};
