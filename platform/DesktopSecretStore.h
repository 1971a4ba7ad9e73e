#pragma once
// The desktop's keyring through the Secret Service on the session bus (libsecret): each password
// an item of the default collection with the attributes "server" and "user". A locked keyring
// asks the desktop to unlock it (the desktop prompts); left locked, a lookup finds nothing and a
// store is refused. Without wx.
#include "platform/SecretStore.h"

#include <optional>

class DesktopSecretStore : public SecretStore {
public:
    // The item schema's name, which the attributes belong to.
    static constexpr const char* kSchemaName = "org.horalux.Desktop.Password";
    static constexpr const char* kServiceName = "org.freedesktop.secrets";

    bool available() override;
    SecretResult lookup(const std::string& server, const std::string& user,
                        std::string& password) override;
    SecretResult store(const std::string& server, const std::string& user,
                       const std::string& password) override;
    SecretResult remove(const std::string& server, const std::string& user) override;

private:
    std::optional<bool> available_;
};
