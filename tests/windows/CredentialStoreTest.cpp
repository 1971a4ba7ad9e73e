// The password in the Credential Manager (Wine keeps credentials as Windows does, per user), and
// the one-way move of a scrambled password from the registry into it, as at start-up.
#include "config/Credentials.h"
#include "config/PasswordKeeping.h"
#include "config/ValueWriter.h"
#include "platform/DesktopSecretStore.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace {

const std::string kServer = "https://hours.example.com/";

struct CredentialCase {
    const char* what;
    std::string user;
    std::string password;
};

class CredentialRoundTrip : public ::testing::TestWithParam<CredentialCase> {};

TEST_P(CredentialRoundTrip, StoredReadBackAndRemoved) {
    const CredentialCase& c = GetParam();
    DesktopSecretStore store;
    ASSERT_TRUE(store.available());
    std::string read = "untouched";
    EXPECT_EQ(store.lookup(kServer, c.user, read), SecretResult::NotFound);
    EXPECT_EQ(read, "untouched");

    ASSERT_EQ(store.store(kServer, c.user, c.password), SecretResult::Ok);
    ASSERT_EQ(store.lookup(kServer, c.user, read), SecretResult::Ok);
    EXPECT_EQ(read, c.password);

    EXPECT_EQ(store.remove(kServer, c.user), SecretResult::Ok);
    EXPECT_EQ(store.lookup(kServer, c.user, read), SecretResult::NotFound);
    EXPECT_EQ(store.remove(kServer, c.user), SecretResult::Ok); // gone already
}

INSTANTIATE_TEST_SUITE_P(
    Passwords, CredentialRoundTrip,
    ::testing::Values(CredentialCase{"plain", "jan", "geheim"},
                      CredentialCase{"letters beyond ASCII", "Jürgen Ærø", "pässwörd€"},
                      CredentialCase{"blanks and separators", "Jan Jansen", "a|b c:d"},
                      CredentialCase{"empty password", "jan", ""},
                      CredentialCase{"long password", "jan", std::string(512, 'x')}),
    [](const ::testing::TestParamInfo<CredentialCase>& param) {
        std::string name;
        for (const char* p = param.param.what; *p; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) {
                name += *p;
            }
        }
        return name;
    });

// One credential per server and user: another user or server never reads it.
TEST(CredentialStore, EachServerAndUserHasItsOwn) {
    DesktopSecretStore store;
    ASSERT_EQ(store.store(kServer, "jan", "one"), SecretResult::Ok);
    ASSERT_EQ(store.store(kServer, "piet", "two"), SecretResult::Ok);
    ASSERT_EQ(store.store("http://other.example.com/", "jan", "three"), SecretResult::Ok);
    ASSERT_EQ(store.store(kServer, "jan", "four"), SecretResult::Ok); // replaces "one"

    std::string read;
    EXPECT_EQ(store.lookup(kServer, "jan", read), SecretResult::Ok);
    EXPECT_EQ(read, "four");
    EXPECT_EQ(store.lookup(kServer, "piet", read), SecretResult::Ok);
    EXPECT_EQ(read, "two");
    EXPECT_EQ(store.lookup("http://other.example.com/", "jan", read), SecretResult::Ok);
    EXPECT_EQ(read, "three");
    // A user name that only differs in case is another user of the server.
    EXPECT_EQ(store.lookup(kServer, "Jan", read), SecretResult::NotFound);

    for (const char* user : {"jan", "piet"}) {
        EXPECT_EQ(store.remove(kServer, user), SecretResult::Ok);
    }
    EXPECT_EQ(store.remove("http://other.example.com/", "jan"), SecretResult::Ok);
}

// A password longer than the Credential Manager keeps is refused, never cut short.
TEST(CredentialStore, TooLongIsRefused) {
    DesktopSecretStore store;
    EXPECT_EQ(store.store(kServer, "jan", std::string(6000, 'x')), SecretResult::Refused);
    std::string read;
    EXPECT_EQ(store.lookup(kServer, "jan", read), SecretResult::NotFound);
}

class PasswordMove : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(registry_.openOrCreateKey(kHoraluxKey));
        registry_.deleteValue("password");
    }
    void TearDown() override {
        keyring_.remove(kServer, "jan");
        registry_.deleteValue("password");
        registry_.closeKey();
    }
    std::unique_ptr<ValueWriter> registryStore_ = openValueStore(ValueStore::PerUser);
    ValueWriter& registry_ = *registryStore_;
    DesktopSecretStore keyring_;
};

// The scrambled registry value moves into the Credential Manager at start and is then gone from
// the registry; the next start reads it from the Credential Manager.
TEST_F(PasswordMove, RegistryValueMovesOnce) {
    ASSERT_TRUE(registry_.writeString("password", scramblePassword("geheim")));

    EXPECT_EQ(loadPassword(registry_, &keyring_, kServer, "jan"), "geheim");
    std::string left;
    EXPECT_FALSE(registry_.readString("password", left)) << left;
    std::string kept;
    ASSERT_EQ(keyring_.lookup(kServer, "jan", kept), SecretResult::Ok);
    EXPECT_EQ(kept, "geheim");

    EXPECT_EQ(loadPassword(registry_, &keyring_, kServer, "jan"), "geheim");
}

// The Settings panel's save: into the Credential Manager, nothing in the registry.
TEST_F(PasswordMove, SaveGoesToTheCredentialManager) {
    ASSERT_TRUE(registry_.writeString("password", scramblePassword("old")));
    EXPECT_EQ(keepPassword(registry_, &keyring_, kServer, "jan", "new"), KeepResult::InKeyring);
    std::string left;
    EXPECT_FALSE(registry_.readString("password", left));
    std::string kept;
    ASSERT_EQ(keyring_.lookup(kServer, "jan", kept), SecretResult::Ok);
    EXPECT_EQ(kept, "new");
}

} // namespace
