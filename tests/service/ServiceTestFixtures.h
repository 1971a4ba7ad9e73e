#pragma once
// Real servers for the Webservice tests: the demo service on a free loopback port, with nginx
// in front for TLS, and a scratch per-user configuration folder.
#include "support/DemoService.h"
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

// The demo service, shared with the tests of other areas.
using DemoService = hltest::DemoService;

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
