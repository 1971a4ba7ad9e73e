// The password in the desktop's keyring: the real Secret Service (gnome-keyring-daemon) on a
// private session bus, unlocked with a test password or locked, and a bus without any; each
// operation in a probe process of its own, with the program's per-user store in a throw-away home.
#include "config/Credentials.h"
#include "support/DesktopBus.h"
#include "support/KeyringDaemon.h"
#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The server attribute of every entry these tests make; lookups under another address or another
// user must not see it.
const std::string kServer = "https://hours.example.com/";

// Runs the probe program with these arguments in a fresh process and returns what it printed with
// trailing newlines cut, so each result compares as a bare word such as "Ok" or "NotFound".
std::string probe(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), HL_KEYRING_PROBE);
    std::string output = hltest::programOutput(arguments);
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    return output;
}

// What secret-tool, another client of the same service, finds under the two attributes.
std::string foundBySecretTool(const std::string& server, const std::string& user) {
    return hltest::programOutput({"secret-tool", "lookup", "server", server, "user", user});
}

// Each test gets a fresh home, private bus and keyring daemon, so no entry or store file carries
// over from one test to the next.
class KeyringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bus_.ok());
        ASSERT_TRUE(keyring_.ok()) << "gnome-keyring-daemon did not come on the bus";
    }
    // Writes the per-user store as it holds a password without a keyring: server, scrambled user
    // name and scrambled password in the [Horalux] section.
    void storeScrambled(const std::string& password) {
        ScratchHome::writeFile(home_.perUserFile(),
                               "[Horalux]\nserver=\"" + kServer + "\"\nusername=\"" +
                                   scrambleUserName("jan") + "\"\npassword=\"" +
                                   scramblePassword(password) + "\"\n");
    }
    std::string storeFile() const { return ScratchHome::readFile(home_.perUserFile()); }

    // Declaration order is construction order: home_ exists before keyring_ reads its root, and
    // the bus is up before the daemon starts; destruction runs the other way, daemon first.
    ScratchHome home_;
    hltest::PrivateSessionBus bus_;
    hltest::KeyringDaemon keyring_{home_.root(), "test keyring password"};
};

TEST_F(KeyringTest, UnlockedKeyringKeepsThePasswordUnderServerAndUser) {
    EXPECT_EQ(probe({"available"}), "yes");
    EXPECT_EQ(probe({"lookup", kServer, "jan"}), "NotFound");
    EXPECT_EQ(probe({"store", kServer, "jan", "geheim wachtwoord"}), "Ok");
    EXPECT_EQ(probe({"lookup", kServer, "jan"}), "Ok geheim wachtwoord");
    // A separate client finding the same password shows the entry is filed under the attributes
    // server and user.
    EXPECT_EQ(foundBySecretTool(kServer, "jan"), "geheim wachtwoord");
    // Another user or another server is another password.
    EXPECT_EQ(probe({"lookup", kServer, "piet"}), "NotFound");
    EXPECT_EQ(probe({"lookup", "https://other.example.com/", "jan"}), "NotFound");
    EXPECT_EQ(probe({"store", kServer, "jan", "nieuw"}), "Ok");
    EXPECT_EQ(probe({"lookup", kServer, "jan"}), "Ok nieuw") << "replaced, not added";
    EXPECT_EQ(probe({"remove", kServer, "jan"}), "Ok");
    EXPECT_EQ(probe({"lookup", kServer, "jan"}), "NotFound");
}

TEST_F(KeyringTest, StartMovesAStoredPasswordIntoTheKeyringOnce) {
    storeScrambled("geheim");
    // The first start reads the password from the scrambled store; the checks below show it then
    // sits in the keyring and no longer in the file.
    EXPECT_EQ(probe({"start"}), "password=geheim");
    EXPECT_EQ(foundBySecretTool(kServer, "jan"), "geheim");
    EXPECT_EQ(storeFile().find("password="), std::string::npos)
        << "removed from the store once the keyring had it:\n"
        << storeFile();
    EXPECT_NE(storeFile().find("username="), std::string::npos) << "the rest stays";
    // With no password line left in the file, this second start can only have got it from the
    // keyring.
    EXPECT_EQ(probe({"start"}), "password=geheim") << "read from the keyring now";
}

TEST_F(KeyringTest, SavingPutsThePasswordInTheKeyringAndNoneInTheStore) {
    storeScrambled("oud");
    // The probe prints keepPassword's result as a number; here the new password lands in the
    // keyring and the old scrambled one leaves the file.
    EXPECT_EQ(probe({"keep", kServer, "jan", "nieuw"}), "0"); // KeepResult::InKeyring
    EXPECT_EQ(foundBySecretTool(kServer, "jan"), "nieuw");
    EXPECT_EQ(storeFile().find("password="), std::string::npos) << storeFile();
    EXPECT_EQ(probe({"start"}), "password=nieuw");
}

TEST_F(KeyringTest, LockedKeyringLeftLockedIsAMissingPasswordAndTakesNothing) {
    // The entry is stored while the keyring is still open, so after locking there is something a
    // lookup could find.
    ASSERT_EQ(probe({"store", kServer, "jan", "geheim"}), "Ok");
    // Rewrites the store with server and user only, so start has no stored password to fall back
    // on.
    ScratchHome::writeFile(home_.perUserFile(), "[Horalux]\nserver=\"" + kServer +
                                                    "\"\nusername=\"" + scrambleUserName("jan") +
                                                    "\"\n");
    ASSERT_TRUE(keyring_.lockLoginKeyring());
    // Nobody answers the unlock prompt here: as a user who dismisses it.
    const std::string lookup = probe({"lookup", kServer, "jan"});
    // Both NotFound and Refused count here; the test asks only that the password is not handed
    // out.
    EXPECT_TRUE(lookup == "NotFound" || lookup == "Refused") << lookup;
    EXPECT_EQ(probe({"start"}), "password=") << "a missing password: the Settings panel asks";
    // The keyring would not take the password, and the checks below show it was not written to the
    // file instead.
    EXPECT_EQ(probe({"keep", kServer, "jan", "nieuw"}), "2"); // KeepResult::KeyringRefused
    EXPECT_EQ(storeFile().find("password="), std::string::npos)
        << "neither clear nor scrambled in the store:\n"
        << storeFile();
    EXPECT_EQ(storeFile().find("nieuw"), std::string::npos);
}

TEST_F(KeyringTest, LockedKeyringLeavesAStoredPasswordWhereItIs) {
    storeScrambled("geheim");
    ASSERT_TRUE(keyring_.lockLoginKeyring());
    EXPECT_EQ(probe({"start"}), "password=geheim");
    EXPECT_NE(storeFile().find("password=\"" + scramblePassword("geheim") + "\""),
              std::string::npos)
        << "not removed: the keyring never confirmed it\n"
        << storeFile();
}

// A session bus without any Secret Service: the scrambled store, as before.
TEST(NoSecretService, TheStoreKeepsThePasswordScrambled) {
    // A private bus with no keyring daemon on it.
    ScratchHome home;
    hltest::PrivateSessionBus bus;
    ASSERT_TRUE(bus.ok());
    EXPECT_EQ(probe({"available"}), "no");
    EXPECT_EQ(probe({"lookup", kServer, "jan"}), "Unavailable");
    // 1 means the password went to the store; the file holds its scrambled form, which start reads
    // back.
    EXPECT_EQ(probe({"keep", kServer, "jan", "geheim"}), "1"); // KeepResult::InStore
    const std::string file = ScratchHome::readFile(home.perUserFile());
    EXPECT_NE(file.find("password=\"" + scramblePassword("geheim") + "\""), std::string::npos)
        << file;
    EXPECT_EQ(probe({"start"}), "password=geheim");
}

// Outside a desktop session nothing announces a bus: nobody is asked, and no dbus-launch is run
// to look for one on the display (a stand-in on the PATH tells whether it was).
TEST(NoSecretService, NorAnAnnouncedBusAndNoBusLookedFor) {
    ScratchHome home;
    home.set("DBUS_SESSION_BUS_ADDRESS", nullptr);
    home.set("DISPLAY", ":99");
    home.set("XDG_RUNTIME_DIR", home.root().c_str());
    const std::string ran = home.root() + "/dbus-launch-ran";
    // A script named dbus-launch, placed first on PATH, leaves a marker file if anything runs it
    // and then fails.
    ScratchHome::writeFile(home.root() + "/bin/dbus-launch",
                           "#!/bin/sh\ntouch '" + ran + "'\nexit 1\n");
    // Without the execute bit the script could not run even if looked up, and the marker check
    // would pass regardless.
    std::filesystem::permissions(home.root() + "/bin/dbus-launch",
                                 std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Puts the script's folder ahead of the rest of PATH; if PATH is unset the usual system
    // folders follow it.
    home.set("PATH", home.root() + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin"));
    EXPECT_EQ(probe({"available"}), "no");
    EXPECT_EQ(probe({"keep", kServer, "jan", "geheim"}), "1");
    EXPECT_EQ(probe({"start"}), "password=geheim");
    // No marker file: dbus-launch was never started.
    EXPECT_FALSE(std::filesystem::exists(ran));
}

TEST(NoSecretService, NorASessionBus) {
    ScratchHome home;
    // The address names a socket path in the home that nothing was created at, so connecting
    // fails.
    home.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.root() + "/no-bus");
    home.set("XDG_RUNTIME_DIR", home.root().c_str());
    EXPECT_EQ(probe({"available"}), "no");
    EXPECT_EQ(probe({"keep", kServer, "jan", "geheim"}), "1");
    EXPECT_EQ(probe({"start"}), "password=geheim");
}

} // namespace
