#pragma once
// The stored form of the user name and the password: tag + Base64(XOR(lead pad + plain + tail
// pad, key)). It keeps the values from being read at a glance; it is not encryption. The keys
// are installation settings (MachineSettings.h), with fixed defaults.
#include <string>

enum class CredentialKind { UserName, Password };

// Read the key from the machine-wide store on every call.
std::string scrambleUserName(const std::string& plain);
std::string scramblePassword(const std::string& plain);
// Never fail: a value without the kind's tag is read in the legacy form, a damaged value gives
// some garbled text.
std::string unscrambleUserName(const std::string& stored);
std::string unscramblePassword(const std::string& stored);

// The same with an explicit key (an empty key means the kind's default key).
std::string scrambleCredential(CredentialKind kind, const std::string& plain,
                               const std::string& key);
std::string unscrambleCredential(CredentialKind kind, const std::string& stored,
                                 const std::string& key);

// "hlpu" or "hlpp".
const char* credentialTag(CredentialKind kind);
// Older installations stored each byte raised by this amount, without a tag.
inline constexpr unsigned char kLegacyCredentialOffset = 3;
