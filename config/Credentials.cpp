/*
 * Turns user names and passwords into their stored text and back. constantsOf picks each kind's
 * tag, pads and key setting. scrambleCredential wraps the plain text in the two pads, XORs it with
 * the key and Base64-encodes it behind the tag; unscrambleCredential undoes those steps and sends
 * untagged text to the legacy reader. The four named wrappers fetch the installation's key for
 * their kind and call these two.
 */
#include "config/Credentials.h"

#include "config/Base64.h"
#include "config/MachineSettings.h"

namespace {

struct Constants {
    const char* tag;
    const char* leadPad;
    const char* tailPad;
    MachineSetting keySetting;
};

constexpr size_t kPadLength = 6;
constexpr size_t kTagLength = 4;

Constants constantsOf(CredentialKind kind) {
    if (kind == CredentialKind::UserName) {
        return {"hlpu", "Qm7tZa", "x3RbK9", MachineSetting::UserNameScramblingKey};
    }
    return {"hlpp", "Jv2pWe", "n8HcY4", MachineSetting::PasswordScramblingKey};
}

std::string effectiveKey(const Constants& constants, const std::string& key) {
    // An empty key stands for the kind's default, so an empty explicit key from a caller never
    // reaches xorWithKey.
    return key.empty() ? std::string(machineSettingDefault(constants.keySetting)) : key;
}

// Its own inverse. The key is normally 16 bytes; any non-empty key works the same way.
void xorWithKey(std::string& bytes, const std::string& key) {
    // Cycles the key: with a 16-byte key, index 16 of the padded text reuses key index 0.
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % key.size()]);
    }
}

std::string fromLegacyForm(const std::string& stored) {
    std::string plain;
    plain.reserve(stored.size());
    for (char c : stored) {
        unsigned char byte = static_cast<unsigned char>(c);
        // Bytes 0x80 to 0x83 are dropped; every other byte is lowered by 3, so 0x44 becomes 0x41.
        if (byte >= 0x80 && byte <= 0x80 + kLegacyCredentialOffset) {
            continue;
        }
        plain += static_cast<char>(static_cast<unsigned char>(byte - kLegacyCredentialOffset));
    }
    return plain;
}

} // namespace

const char* credentialTag(CredentialKind kind) {
    return constantsOf(kind).tag;
}

std::string scrambleCredential(CredentialKind kind, const std::string& plain,
                               const std::string& key) {
    Constants constants = constantsOf(kind);
    std::string bytes = constants.leadPad + plain + constants.tailPad;
    xorWithKey(bytes, effectiveKey(constants, key));
    return constants.tag + base64Encode(bytes);
}

std::string unscrambleCredential(CredentialKind kind, const std::string& stored,
                                 const std::string& key) {
    Constants constants = constantsOf(kind);
    // A value shorter than the tag, or carrying another tag, is read as the legacy form.
    if (stored.compare(0, kTagLength, constants.tag) != 0 || stored.size() < kTagLength) {
        return fromLegacyForm(stored);
    }
    std::string bytes = base64Decode(stored.substr(kTagLength));
    xorWithKey(bytes, effectiveKey(constants, key));
    // Each pad is cut only when at least six bytes remain: a plain "ab" gives 14 bytes, 8 after
    // the lead pad, 2 after the tail pad; a damaged 9-byte result loses its lead pad but keeps its
    // last 3 bytes.
    if (bytes.size() > kPadLength - 1) {
        bytes.erase(0, kPadLength);
    }
    if (bytes.size() > kPadLength - 1) {
        bytes.erase(bytes.size() - kPadLength);
    }
    return bytes;
}

namespace {

// The installation's key for the kind, read afresh on every call.
std::string installedKey(CredentialKind kind) {
    return machineSetting(constantsOf(kind).keySetting);
}

} // namespace

std::string scrambleUserName(const std::string& plain) {
    return scrambleCredential(CredentialKind::UserName, plain,
                              installedKey(CredentialKind::UserName));
}

std::string scramblePassword(const std::string& plain) {
    return scrambleCredential(CredentialKind::Password, plain,
                              installedKey(CredentialKind::Password));
}

std::string unscrambleUserName(const std::string& stored) {
    return unscrambleCredential(CredentialKind::UserName, stored,
                                installedKey(CredentialKind::UserName));
}

std::string unscramblePassword(const std::string& stored) {
    return unscrambleCredential(CredentialKind::Password, stored,
                                installedKey(CredentialKind::Password));
}
