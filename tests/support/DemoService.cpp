#include "support/DemoService.h"

#include <chrono>
#include <cstdlib>

#include <sys/wait.h>

namespace hltest {

DemoService::DemoService(const std::string& today, const std::vector<std::string>& options) {
    const char* source = std::getenv("HL_SOURCE_DIR");
    std::string root = source ? source : ".";
    // A port found free may be taken by another test before PHP binds it; PHP then ends at once
    // and the start is tried again on another port.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = freeLoopbackPort();
        std::vector<std::string> argv{root + "/scripts/demo-service",
                                      "--port",
                                      std::to_string(port_),
                                      "--db",
                                      dir_.file("demo.sqlite"),
                                      "--today",
                                      today};
        argv.insert(argv.end(), options.begin(), options.end());
        int pid = startProgram(argv, dir_.file("demo.log"));
        if (pid < 0) {
            return;
        }
        // Generous for a busy machine: the first start also creates and seeds the database.
        const ListenWait wait = waitForListening(pid, port_, std::chrono::seconds(60));
        if (wait == ListenWait::Ended) {
            continue; // reaped already; try another port
        }
        if (wait == ListenWait::Listening) {
            pid_ = pid;
        } else {
            stopProgram(pid);
        }
        return;
    }
}

DemoService::~DemoService() {
    if (pid_ > 0) {
        stopProgram(pid_);
    }
}

std::string DemoService::address() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string DemoService::log() const {
    return readFile(dir_.file("demo.log"));
}

} // namespace hltest
