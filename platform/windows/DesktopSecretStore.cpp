// The password in the Windows Credential Manager: a generic credential per server and user,
// kept on this computer for the user who is logged on.
#include "platform/DesktopSecretStore.h"

#include "platform/windows/Text.h"

#include <windows.h>

#include <wincred.h>

namespace {

std::wstring targetName(const std::string& server, const std::string& user) {
    return widen(std::string(DesktopSecretStore::kCredentialPrefix) + server + "|" + user);
}

SecretResult readFailure(DWORD error) {
    if (error == ERROR_NOT_FOUND) {
        return SecretResult::NotFound;
    }
    // A logon session without a credential set (a service account, a batch logon).
    if (error == ERROR_NO_SUCH_LOGON_SESSION) {
        return SecretResult::Unavailable;
    }
    return SecretResult::Refused;
}

} // namespace

bool DesktopSecretStore::available() {
    if (!available_) {
        PCREDENTIALW found = nullptr;
        const std::wstring probe = widen(std::string(kCredentialPrefix) + "?");
        if (CredReadW(probe.c_str(), CRED_TYPE_GENERIC, 0, &found)) {
            CredFree(found);
            available_ = true;
        } else {
            available_ = GetLastError() != ERROR_NO_SUCH_LOGON_SESSION;
        }
    }
    return *available_;
}

SecretResult DesktopSecretStore::lookup(const std::string& server, const std::string& user,
                                        std::string& password) {
    PCREDENTIALW found = nullptr;
    if (!CredReadW(targetName(server, user).c_str(), CRED_TYPE_GENERIC, 0, &found)) {
        return readFailure(GetLastError());
    }
    // The name holds both parts; the credential's own user must be the same as well.
    SecretResult result = SecretResult::NotFound;
    if (found->UserName != nullptr && narrow(found->UserName) == user) {
        password.assign(reinterpret_cast<const char*>(found->CredentialBlob),
                        found->CredentialBlobSize);
        result = SecretResult::Ok;
    }
    CredFree(found);
    return result;
}

SecretResult DesktopSecretStore::store(const std::string& server, const std::string& user,
                                       const std::string& password) {
    if (password.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE) {
        return SecretResult::Refused;
    }
    std::wstring target = targetName(server, user);
    std::wstring userName = widen(user);
    std::wstring comment = widen(std::string(HL_PRODUCT_NAME) + " password for " + server);
    std::string blob = password;
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.Comment = comment.data();
    credential.UserName = userName.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    // On this computer, for this user; it survives a log-off but does not roam.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const bool written = CredWriteW(&credential, 0) != FALSE;
    SecureZeroMemory(blob.data(), blob.size());
    if (!written) {
        return GetLastError() == ERROR_NO_SUCH_LOGON_SESSION ? SecretResult::Unavailable
                                                             : SecretResult::Refused;
    }
    return SecretResult::Ok;
}

SecretResult DesktopSecretStore::remove(const std::string& server, const std::string& user) {
    if (CredDeleteW(targetName(server, user).c_str(), CRED_TYPE_GENERIC, 0)) {
        return SecretResult::Ok;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_FOUND) {
        return SecretResult::Ok;
    }
    return error == ERROR_NO_SUCH_LOGON_SESSION ? SecretResult::Unavailable : SecretResult::Refused;
}
