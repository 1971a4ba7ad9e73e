#pragma once
// The system's keyring, one password per server and user. On Linux the Secret Service on the
// session bus (libsecret): each password an item of the default collection with the attributes
// "server" and "user"; a locked keyring asks the desktop to unlock it (the desktop prompts), and
// left locked, a lookup finds nothing and a store is refused. On Windows the Credential Manager:
// each password a generic credential of the user, named by kCredentialPrefix, the server, "|" and
// the user name, with the user name as its user. Without wx.
#include "platform/SecretStore.h"

#include <optional>

class DesktopSecretStore : public SecretStore {
public:
    // The item schema's name, which the attributes belong to.
    static constexpr const char* kSchemaName = "org.horalux.Desktop.Password";
    static constexpr const char* kServiceName = "org.freedesktop.secrets";
    static constexpr const char* kCredentialPrefix = "Horalux Desktop:";

    bool available() override;
    SecretResult lookup(const std::string& server, const std::string& user,
                        std::string& password) override;
    SecretResult store(const std::string& server, const std::string& user,
                       const std::string& password) override;
    SecretResult remove(const std::string& server, const std::string& user) override;

private:
    std::optional<bool> available_;
};
