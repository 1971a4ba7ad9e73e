#pragma once
// Test fixtures of the update check: the demo update host (scripts/demo-update-host) serving a
// folder on loopback, a signed demo release made once per program (scripts/make-demo-release),
// and a throw-away installation that names the host, its port and the publisher's key.
#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace updatetest {

// The demo update host on a free loopback port, serving `folder` under /desktop_app/.
class DemoUpdateHost {
public:
    explicit DemoUpdateHost(const std::string& folder);
    ~DemoUpdateHost();
    DemoUpdateHost(const DemoUpdateHost&) = delete;
    DemoUpdateHost& operator=(const DemoUpdateHost&) = delete;

    bool running() const { return pid_ > 0; }
    int pid() const { return pid_; }
    int port() const { return port_; }
    // The paths requested since the last forgetRequests(), in order
    // ("/desktop_app/manifest.xml", ...).
    std::vector<std::string> requests() const;
    void forgetRequests();

private:
    std::vector<std::string> allRequests() const;

public:
private:
    hltest::TempDir logDir_;
    std::string log_;
    int port_ = 0;
    int pid_ = -1;
    std::size_t forgotten_ = 0;
};

// One host for the whole test program (starting one takes a while on a busy machine), serving
// a folder of its own that each TestInstallation empties and fills.
DemoUpdateHost& sharedHost();
const std::string& sharedServedFolder();

// A signed demo release (manifest.xml, installer, .sig, keys/), made once per test program.
struct DemoRelease {
    std::string folder;
    std::string installerName; // as the manifest names it
    std::string installer() const { return folder + "/" + installerName; }
    std::string publicKey() const { return folder + "/keys/update-signing-key.pem"; }
    std::string privateKey() const { return folder + "/keys/publisher-key.pem"; }
};
const DemoRelease& demoRelease();
// Another key pair's private key (a foreign publisher), made once per program.
const std::string& foreignPrivateKey();

// Signs `file` with `key` through scripts/sign-release (writes file + ".sig").
bool signFile(const std::string& file, const std::string& key);

// A manifest document with the given elements, e.g. {{"version", "1.2.0.0"}, {"date", "x"}}.
std::string manifestXml(const std::vector<std::pair<std::string, std::string>>& elements);

// A scratch home with an installation: the machine-wide store names the installation folder,
// the update host on 127.0.0.1 and its port, and the key file; TMPDIR is a folder of its own.
class TestInstallation {
public:
    TestInstallation();
    // Writes the machine-wide store naming the update host on 127.0.0.1:port (and `extra` lines).
    void nameUpdateHost(int port, const std::string& extra = "");
    // Waits for the installers this process started to end, so none outlives the test.
    static void reapInstallers();
    ScratchHome home;
    std::string folder;       // the installation folder
    std::string temporary;    // $TMPDIR
    std::string servedFolder; // what the shared update host serves (emptied at creation)
    // The key file the installation names, copied from the demo release.
    std::string keyFile() const { return folder + "/update-signing-key.pem"; }
    // Serves the demo release's installer and signature, under their own or another name.
    void serveRelease(const std::string& asName = "");
    void serveManifest(const std::string& xml);
    // Entries of $TMPDIR (names), for leftovers.
    std::vector<std::string> temporaryEntries() const;
    // The demo installer's trace in the installation folder.
    bool traceAppeared() const;
};

} // namespace updatetest
