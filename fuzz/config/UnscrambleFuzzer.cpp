// Any stored value unscrambles to some text; any plain text survives the round trip. The first
// byte picks the kind and the key length (0 = the default key).
#include "config/Credentials.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    CredentialKind kind = data[0] & 1 ? CredentialKind::Password : CredentialKind::UserName;
    size_t keyLength = (data[0] >> 1) % 20;
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string key = rest.substr(0, keyLength);
    std::string text = rest.substr(key.size());

    unscrambleCredential(kind, text, key);
    std::string stored = scrambleCredential(kind, text, key);
    if (unscrambleCredential(kind, stored, key) != text) {
        std::abort();
    }
    return 0;
}
