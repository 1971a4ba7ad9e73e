#pragma once
// The real demo hours service (scripts/demo-service) on a free loopback port, for the tests and
// benchmarks of every area that talk to a server.
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace hltest {

// scripts/demo-service on a free port with a fresh database seeded for `today`; `options` are
// further command-line options (for example "--redirect-to", URL). The script is found through
// HL_SOURCE_DIR (else the working directory).
class DemoService {
public:
    explicit DemoService(const std::string& today = "2026-12-17",
                         const std::vector<std::string>& options = {});
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;
    bool ok() const { return pid_ > 0; }
    int port() const { return port_; }
    // "http://127.0.0.1:<port>/"
    std::string address() const;
    std::string log() const;
    // The service's SQLite database, for a test that puts there what no call can write.
    std::string databasePath() const { return dir_.file("demo.sqlite"); }

private:
    TempDir dir_;
    int pid_ = -1;
    int port_ = 0;
};

} // namespace hltest
