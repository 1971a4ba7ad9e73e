#include "ServiceTestFixtures.h"

#include "config/FileValueWriter.h"

#include <cstdlib>

#include <sys/wait.h>

namespace svctest {

ScratchConfigHome::ScratchConfigHome() {
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) {
        hadPrevious_ = true;
        previous_ = value;
    }
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
}

ScratchConfigHome::~ScratchConfigHome() {
    if (hadPrevious_)
        setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

std::string ScratchConfigHome::storedServer() const {
    FileValueWriter writer(ValueStore::PerUser);
    std::string server;
    if (writer.openKeyReadOnly(kHoraluxKey)) {
        writer.readString("server", server);
        writer.closeKey();
    }
    return server;
}

DemoService::DemoService(const std::string& today, const std::vector<std::string>& options) {
    const char* source = std::getenv("HL_SOURCE_DIR");
    std::string root = source ? source : ".";
    // A port found free may be taken by another test before PHP binds it; PHP then ends at once
    // and the start is tried again on another port.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = hltest::freeLoopbackPort();
        std::vector<std::string> argv{root + "/scripts/demo-service",
                                      "--port",
                                      std::to_string(port_),
                                      "--db",
                                      dir_.file("demo.sqlite"),
                                      "--today",
                                      today};
        argv.insert(argv.end(), options.begin(), options.end());
        int pid = hltest::startProgram(argv, dir_.file("demo.log"));
        if (pid < 0)
            return;
        // Generous for a busy machine: the first start also creates and seeds the database.
        int status = 0;
        bool ended = false;
        const bool up = hltest::waitFor(
            [&] {
                ended = waitpid(pid, &status, WNOHANG) == pid;
                return ended || hltest::loopbackPortAccepts(port_);
            },
            std::chrono::seconds(60));
        if (ended)
            continue; // reaped already; try another port
        if (up)
            pid_ = pid;
        else
            hltest::stopProgram(pid);
        return;
    }
}

DemoService::~DemoService() {
    if (pid_ > 0)
        hltest::stopProgram(pid_);
}

std::string DemoService::log() const {
    return hltest::readFile(dir_.file("demo.log"));
}

const hltest::TestCertificates& sharedCertificates() {
    static const hltest::TestCertificates certificates;
    return certificates;
}

TrustedCaFolder::TrustedCaFolder(const hltest::TestCertificates& certificates) {
    hltest::writeFile(dir_.file("cacert.pem"), hltest::readFile(certificates.caCert));
    inDir_ = std::make_unique<hltest::ScopedWorkingDirectory>(dir_.path());
}

} // namespace svctest
