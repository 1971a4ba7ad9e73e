#pragma once
// A store of secrets outside the program's own files, such as the desktop's keyring: one password
// per server and user name. The configuration logic works on this interface; the keyring on the
// session bus is platform/DesktopSecretStore.h, tests give their own.
#include <string>

enum class SecretResult : int {
    Ok = 0,
    NotFound = 1,    // no password for this server and user (or a locked keyring left locked)
    Refused = 2,     // the store is there but did not do it (locked and not unlocked, an error)
    Unavailable = 3, // there is no such store in this session
};

class SecretStore {
public:
    SecretStore() = default;
    virtual ~SecretStore() = default;
    SecretStore(const SecretStore&) = delete;
    SecretStore& operator=(const SecretStore&) = delete;

    // Whether the store exists in this session (asked once, then remembered).
    virtual bool available() = 0;
    // The password kept for the server and user; `password` is untouched unless Ok.
    virtual SecretResult lookup(const std::string& server, const std::string& user,
                                std::string& password) = 0;
    // Keeps the password for the server and user, replacing an earlier one; Ok only once the
    // store has confirmed it.
    virtual SecretResult store(const std::string& server, const std::string& user,
                               const std::string& password) = 0;
    // Forgets the password of the server and user; Ok also when there was none.
    virtual SecretResult remove(const std::string& server, const std::string& user) = 0;
};
