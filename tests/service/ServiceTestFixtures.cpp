/*
 * Provides the fixtures behind the service tests: ScratchConfigHome saves XDG_CONFIG_HOME, points
 * it at a temporary folder and restores or unsets it on destruction. It can also read the stored
 * server value back through the per-user store. The certificates are built once on first call and
 * kept to program end. TrustedCaFolder copies the CA certificate in before switching into the
 * folder.
 */
#include "ServiceTestFixtures.h"

#include "config/FileValueWriter.h"

#include <cstdlib>

namespace svctest {

ScratchConfigHome::ScratchConfigHome() {
    // The previous value is remembered only when one existed, so the destructor can unset the
    // variable instead of setting it to an empty string.
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) {
        hadPrevious_ = true;
        previous_ = value;
    }
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
}

ScratchConfigHome::~ScratchConfigHome() {
    if (hadPrevious_) {
        setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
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

const hltest::TestCertificates& sharedCertificates() {
    static const hltest::TestCertificates certificates;
    return certificates;
}

TrustedCaFolder::TrustedCaFolder(const hltest::TestCertificates& certificates) {
    hltest::writeFile(dir_.file("cacert.pem"), hltest::readFile(certificates.caCert));
    inDir_ = std::make_unique<hltest::ScopedWorkingDirectory>(dir_.path());
}

} // namespace svctest
