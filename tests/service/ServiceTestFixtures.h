#pragma once
// Real servers for the Webservice tests: the demo service on a free loopback port, with nginx
// in front for TLS, and a scratch per-user configuration folder.
#include "support/NginxServer.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace svctest {

// Points XDG_CONFIG_HOME at a fresh folder while the object lives.
class ScratchConfigHome {
public:
    ScratchConfigHome();
    ~ScratchConfigHome();
    ScratchConfigHome(const ScratchConfigHome&) = delete;
    ScratchConfigHome& operator=(const ScratchConfigHome&) = delete;
    // The per-user store's "server" value of the "Horalux" key, or "" when missing.
    std::string storedServer() const;

private:
    hltest::TempDir dir_;
    bool hadPrevious_ = false;
    std::string previous_;
};

// scripts/demo-service on a free port with a fresh database seeded for `today`; `options` are
// further command-line options (for example "--redirect-to", URL).
class DemoService {
public:
    explicit DemoService(const std::string& today = "2026-12-17",
                         const std::vector<std::string>& options = {});
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;
    bool ok() const { return pid_ > 0; }
    int port() const { return port_; }
    std::string log() const;

private:
    hltest::TempDir dir_;
    int pid_ = -1;
    int port_ = 0;
};

// The test certificates, made on first use (openssl takes a while) and kept until the test
// program ends.
const hltest::TestCertificates& sharedCertificates();

// A working folder holding "cacert.pem" with the test CA, made the working directory.
class TrustedCaFolder {
public:
    explicit TrustedCaFolder(const hltest::TestCertificates& certificates);

private:
    hltest::TempDir dir_;
    std::unique_ptr<hltest::ScopedWorkingDirectory> inDir_;
};

} // namespace svctest
