#pragma once
// Where the user's password lives between runs: in the desktop's keyring (a SecretStore) when the
// session has one, else scrambled in the per-user store as "password". Moving goes one way only:
// a password found in the store is written to the keyring and removed from the store once the
// keyring has confirmed it. A keyring that refuses (locked and left locked) never makes the
// password land anywhere else.
#include <string>

class SecretStore;
class ValueWriter;

// Reads the password of server and user at start. `store` is the per-user store with its key
// open for writing; `keyring` may be null (no keyring in this program). With a keyring available,
// a non-empty password in the store is moved there (and used); otherwise the keyring's password
// is used, and a missing one or a locked keyring gives an empty password (the Settings panel then
// asks for it). Without a keyring: the store's password, unscrambled.
std::string loadPassword(ValueWriter& store, SecretStore* keyring, const std::string& server,
                         const std::string& user);

enum class KeepResult : int {
    InKeyring = 0,      // the keyring confirmed it; no password is left in the store
    InStore = 1,        // no keyring in this session: scrambled in the store
    KeyringRefused = 2, // the keyring is there but did not take it: kept nowhere
    StoreFailed = 3,    // the store could not be written (or still holds an older password)
};

// Keeps the password of server and user, as the Settings panel saves it. `store` has its key
// open for writing.
KeepResult keepPassword(ValueWriter& store, SecretStore* keyring, const std::string& server,
                        const std::string& user, const std::string& password);
