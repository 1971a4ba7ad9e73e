#pragma once
// The desktop's keyring for tests: gnome-keyring-daemon serving the Secret Service on the bus
// named by DBUS_SESSION_BUS_ADDRESS (a PrivateSessionBus), its keyrings in a folder of the test's,
// its login keyring made and unlocked with a test password. Stopped on destruction.
#include <string>

namespace hltest {

class KeyringDaemon {
public:
    // `folder` holds the keyrings (as XDG_DATA_HOME) and the daemon's runtime folder.
    KeyringDaemon(const std::string& folder, const std::string& password);
    ~KeyringDaemon();
    KeyringDaemon(const KeyringDaemon&) = delete;
    KeyringDaemon& operator=(const KeyringDaemon&) = delete;

    // The daemon owns org.freedesktop.secrets on the bus.
    bool ok() const { return ok_; }
    // Locks the login keyring, as the desktop does when the screen locks; true when it did.
    bool lockLoginKeyring();

private:
    int pid_ = -1;
    bool ok_ = false;
};

} // namespace hltest
