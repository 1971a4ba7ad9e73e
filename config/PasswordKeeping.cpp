#include "config/PasswordKeeping.h"

#include "config/Credentials.h"
#include "config/UserSettings.h"
#include "config/ValueWriter.h"
#include "platform/SecretStore.h"

#include <ostream>

namespace {

bool keyringAvailable(SecretStore* keyring) {
    return keyring != nullptr && keyring->available();
}

// The store's password value, unscrambled; false when there is none.
bool storedPassword(ValueWriter& store, std::string& plain) {
    std::string scrambled;
    if (!store.readString(UserSettings::kPassword, scrambled)) {
        return false;
    }
    plain = unscramblePassword(scrambled);
    return true;
}

// Removes the store's password; true when none is left (a store that cannot be read may still
// hold one).
bool removeStoredPassword(ValueWriter& store) {
    if (store.deleteValue(UserSettings::kPassword)) {
        return true;
    }
    std::string left;
    return !store.readString(UserSettings::kPassword, left) && store.problem().empty();
}

} // namespace

std::string loadPassword(ValueWriter& store, SecretStore* keyring, const std::string& server,
                         const std::string& user) {
    std::string plain;
    const bool inStore = storedPassword(store, plain);
    if (!keyringAvailable(keyring)) {
        return plain;
    }
    if (inStore && !plain.empty()) {
        // Written by a run without a keyring, so newer than what the keyring holds.
        if (keyring->store(server, user, plain) == SecretResult::Ok) {
            removeStoredPassword(store);
        }
        return plain;
    }
    std::string kept;
    if (keyring->lookup(server, user, kept) == SecretResult::Ok) {
        return kept;
    }
    return {};
}

KeepResult keepPassword(ValueWriter& store, SecretStore* keyring, const std::string& server,
                        const std::string& user, const std::string& password) {
    if (!keyringAvailable(keyring)) {
        return store.writeString(UserSettings::kPassword, scramblePassword(password))
                   ? KeepResult::InStore
                   : KeepResult::StoreFailed;
    }
    // An emptied field forgets the password rather than keeping an empty one.
    const SecretResult kept =
        password.empty() ? keyring->remove(server, user) : keyring->store(server, user, password);
    if (kept != SecretResult::Ok) {
        return KeepResult::KeyringRefused;
    }
    // An older password left in the store would be moved over this one at the next start.
    return removeStoredPassword(store) ? KeepResult::InKeyring : KeepResult::StoreFailed;
}

const char* keepResultName(KeepResult value) {
    switch (value) {
    case KeepResult::InKeyring:
        return "InKeyring";
    case KeepResult::InStore:
        return "InStore";
    case KeepResult::KeyringRefused:
        return "KeyringRefused";
    case KeepResult::StoreFailed:
        return "StoreFailed";
    }
    return "?";
}

void PrintTo(KeepResult value, std::ostream* out) {
    *out << keepResultName(value) << " (" << static_cast<int>(value) << ")";
}
