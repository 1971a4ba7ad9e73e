// Where the password lives between runs, decided without a desktop: a keyring that records what
// it is asked and answers as told (missing, locked, refusing), over the real per-user store file.
#include "config/PasswordKeeping.h"
#include "config/Credentials.h"
#include "config/FileValueWriter.h"
#include "platform/SecretStore.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <utility>

namespace {

// Every keyring entry in these tests is keyed by this address together with the user "jan", so it
// must match what loadPassword and keepPassword are given.
const std::string kServer = "https://hours.example.com/";

// A SecretStore held in memory, whose answers each test sets through its public fields. Its
// entries are kept in a map keyed by (server, user).
class FakeKeyring : public SecretStore {
public:
    // Returned by available(). False makes the keyring count as absent even though the object
    // exists.
    bool present = true;
    // Answers of lookup when nothing is kept, and of store and remove.
    SecretResult lookupMissing = SecretResult::NotFound;
    // Governs both store and remove. Any answer other than Ok leaves `kept` untouched and is
    // passed back as is, so a refusal never changes half the state.
    SecretResult storeAnswer = SecretResult::Ok;
    // The fake's whole content. Tests seed it directly and read it afterwards to see whether a
    // password moved.
    std::map<std::pair<std::string, std::string>, std::string> kept;
    // Counts every call to store, refused ones included, so a test can show that no store was even
    // attempted.
    int stores = 0;

    bool available() override { return present; }
    // On a hit it fills `password` and returns Ok whatever lookupMissing says. On a miss it leaves
    // `password` as it was and returns lookupMissing, so Refused there acts as a locked keyring.
    SecretResult lookup(const std::string& server, const std::string& user,
                        std::string& password) override {
        auto found = kept.find({server, user});
        if (found == kept.end()) {
            return lookupMissing;
        }
        password = found->second;
        return SecretResult::Ok;
    }
    SecretResult store(const std::string& server, const std::string& user,
                       const std::string& password) override {
        // Counted before the answer is checked, so refused stores are counted too.
        ++stores;
        if (storeAnswer == SecretResult::Ok) {
            kept[{server, user}] = password;
        }
        return storeAnswer;
    }
    // Erasing an absent entry is not an error. It still returns Ok.
    SecretResult remove(const std::string& server, const std::string& user) override {
        if (storeAnswer != SecretResult::Ok) {
            return storeAnswer;
        }
        kept.erase({server, user});
        return SecretResult::Ok;
    }
};

// home_ is declared before store_, so the language constructs it first and destroys it last.
class PasswordKeepingTest : public ::testing::Test {
protected:
    // Every test relies on the key existing before any password is written or read.
    void SetUp() override { ASSERT_TRUE(store_.openOrCreateKey("Horalux")); }
    // Writes the password in its scrambled form, as the code under test would find it. storedPlain
    // undoes this with unscramblePassword.
    void storeScrambled(const std::string& plain) {
        ASSERT_TRUE(store_.writeString("password", scramblePassword(plain)));
    }
    // Reports only whether the read succeeded, so a stored empty string still counts as a stored
    // password.
    bool storeHasPassword() {
        std::string value;
        return store_.readString("password", value);
    }
    // Used only after a password has been written. The raw value is unscrambled before it is
    // compared.
    std::string storedPlain() {
        std::string value;
        store_.readString("password", value);
        return unscramblePassword(value);
    }

    ScratchHome home_;
    FileValueWriter store_{ValueStore::PerUser};
    FakeKeyring keyring_;
};

// ---- at start ----------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    bool keyringPresent;
    const char* inStore; // nullptr: no password value
    // nullptr means no keyring entry is seeded.
    const char* inKeyring;
    SecretResult storeAnswer;   // the keyring's answer to the move
    SecretResult lookupMissing; // its answer to a lookup of nothing (Refused: locked)
    // What loadPassword must return; "" when no password is found anywhere.
    const char* expected;
    bool storeKeepsIt; // the store still holds its password afterwards
    const char* keyringAfter;
};

// Lets gtest print just the case name when a parameter appears in a failure message.
void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadPassword : public PasswordKeepingTest, public ::testing::WithParamInterface<LoadCase> {};

// Configures the fake, seeds store and keyring, loads once, then checks three things: the result,
// whether the store still holds a password, and what the keyring holds.
TEST_P(LoadPassword, ComesFromTheRightPlace) {
    const LoadCase& c = GetParam();
    keyring_.present = c.keyringPresent;
    keyring_.storeAnswer = c.storeAnswer;
    keyring_.lookupMissing = c.lookupMissing;
    if (c.inStore) {
        storeScrambled(c.inStore);
    }
    if (c.inKeyring) {
        keyring_.kept[{kServer, "jan"}] = c.inKeyring;
    }

    EXPECT_EQ(loadPassword(store_, &keyring_, kServer, "jan"), c.expected);
    EXPECT_EQ(storeHasPassword(), c.storeKeepsIt);
    auto kept = keyring_.kept.find({kServer, "jan"});
    EXPECT_EQ(kept == keyring_.kept.end() ? std::string("<none>") : kept->second, c.keyringAfter);
}

// Traces: in StoredPasswordMovesOver the keyring accepts "geheim", so it is returned, removed from
// the store and kept in the keyring. In RefusedMoveLeavesTheStoreAsItWas the store answer is
// Refused, so the store keeps it and the keyring stays empty. In EmptyStoredPasswordIsNotMoved the
// stored "" is not moved, the keyring's "geheim" is returned, and the empty value remains.
const LoadCase kLoads[] = {
    {"NoKeyringReadsTheStore", false, "geheim", nullptr, SecretResult::Ok, SecretResult::NotFound,
     "geheim", true, "<none>"},
    {"NoKeyringNothingStored", false, nullptr, nullptr, SecretResult::Ok, SecretResult::NotFound,
     "", false, "<none>"},
    {"KeyringHasIt", true, nullptr, "geheim", SecretResult::Ok, SecretResult::NotFound, "geheim",
     false, "geheim"},
    {"StoredPasswordMovesOver", true, "geheim", nullptr, SecretResult::Ok, SecretResult::NotFound,
     "geheim", false, "geheim"},
    // Written by a run without a keyring, so newer than the keyring's.
    {"StoredPasswordReplacesTheKeyrings", true, "nieuw", "oud", SecretResult::Ok,
     SecretResult::NotFound, "nieuw", false, "nieuw"},
    {"RefusedMoveLeavesTheStoreAsItWas", true, "geheim", nullptr, SecretResult::Refused,
     SecretResult::NotFound, "geheim", true, "<none>"},
    {"LockedKeyringIsAMissingPassword", true, nullptr, nullptr, SecretResult::Refused,
     SecretResult::Refused, "", false, "<none>"},
    {"NothingAnywhere", true, nullptr, nullptr, SecretResult::Ok, SecretResult::NotFound, "", false,
     "<none>"},
    {"EmptyStoredPasswordIsNotMoved", true, "", "geheim", SecretResult::Ok, SecretResult::NotFound,
     "geheim", true, "geheim"},
};

// Test names come from each case's name field, so those names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, LoadPassword, ::testing::ValuesIn(kLoads),
                         [](const auto& param) { return std::string(param.param.name); });

// A null keyring pointer sends both loading and keeping to the store, and keeping then reports
// InStore.
TEST_F(PasswordKeepingTest, WithoutAnyKeyringObjectTheStoreIsUsed) {
    storeScrambled("geheim");
    EXPECT_EQ(loadPassword(store_, nullptr, kServer, "jan"), "geheim");
    EXPECT_EQ(keepPassword(store_, nullptr, kServer, "jan", "nieuw"), KeepResult::InStore);
    EXPECT_EQ(storedPlain(), "nieuw");
}

// ---- at save -----------------------------------------------------------------------------------

TEST_F(PasswordKeepingTest, SaveGoesToTheKeyringAndClearsTheStore) {
    storeScrambled("oud");
    // The keyring accepted the password, so the older scrambled copy must be gone from the store.
    EXPECT_EQ(keepPassword(store_, &keyring_, kServer, "jan", "nieuw"), KeepResult::InKeyring);
    EXPECT_EQ(keyring_.kept[std::make_pair(kServer, std::string("jan"))], "nieuw");
    EXPECT_FALSE(storeHasPassword());
}

TEST_F(PasswordKeepingTest, RefusingKeyringGetsNothingWrittenAnywhere) {
    keyring_.storeAnswer = SecretResult::Refused;
    // The per-user file is compared byte for byte, so any write to it on a refused save would
    // show.
    const std::string before = ScratchHome::readFile(home_.perUserFile());
    EXPECT_EQ(keepPassword(store_, &keyring_, kServer, "jan", "nieuw"), KeepResult::KeyringRefused);
    EXPECT_EQ(ScratchHome::readFile(home_.perUserFile()), before);
    EXPECT_TRUE(keyring_.kept.empty());
}

TEST_F(PasswordKeepingTest, EmptiedPasswordIsForgottenNotKeptEmpty) {
    keyring_.kept[{kServer, "jan"}] = "oud";
    // An empty password removes the keyring entry rather than storing "". stores == 0 proves store
    // was never called, yet the result is still InKeyring.
    EXPECT_EQ(keepPassword(store_, &keyring_, kServer, "jan", ""), KeepResult::InKeyring);
    EXPECT_TRUE(keyring_.kept.empty());
    EXPECT_EQ(keyring_.stores, 0);
}

TEST_F(PasswordKeepingTest, AStoreThatCannotLetGoOfAnOlderPasswordFailsTheSave) {
    storeScrambled("oud");
    // Another user's folder now: the store is refused, its old password cannot be removed.
    ASSERT_EQ(::chmod((home_.root() + "/config/Horalux").c_str(), 0777), 0);
    // The keyring took the new password, but the older copy cannot be removed from the store, so
    // the whole save reports StoreFailed.
    EXPECT_EQ(keepPassword(store_, &keyring_, kServer, "jan", "nieuw"), KeepResult::StoreFailed);
}

} // namespace
