/*
 * Tests the settings phase of start-up. runSettingsPhase reads the per-user store through a
 * ValueWriter and lays the command-line switches over it for this run only. It publishes the
 * result into a ValueTable and returns a StartupSettings. The fixture gives each test a
 * ScratchHome, whose per-user file is what FileValueWriter opens, so stores written before a run
 * are what the phase reads. Other tests cover the command-line scan on its own, the slicing of
 * argv, setting up and releasing the TLS library, refusal of a per-user folder others may change,
 * and wiping the password from the process's command line, which is seen through a separate probe
 * program.
 */
#include "app/SettingsPhase.h"

#include "config/Credentials.h"
#include "config/FileValueWriter.h"
#include "config/ValueTable.h"
#include "foundation/TlsLibrary.h"
#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <sys/stat.h>

namespace {

using Arguments = std::vector<std::string>;

// A per-user store that cannot be opened or created: every operation fails.
class UnavailableStore : public ValueWriter {
public:
    // createKey, openKey and every read and write fail; closeKey is the only member that reports
    // success.
    bool createKey(const std::string&) override { return false; }
    bool deleteKey(const std::string&) override { return false; }
    bool openKey(const std::string&) override { return false; }
    bool openKeyReadOnly(const std::string&) override { return false; }
    bool openOrCreateKey(const std::string&) override { return false; }
    bool closeKey() override { return true; }
    bool readString(const std::string&, std::string&) override { return false; }
    bool readInt(const std::string&, int&) override { return false; }
    bool writeString(const std::string&, const std::string&) override { return false; }
    bool writeInt(const std::string&, int) override { return false; }
    bool deleteValue(const std::string&) override { return false; }
};

class SettingsPhaseTest : public ::testing::Test {
protected:
    // The user name and password are written scrambled, as the store keeps them; tests that read
    // them back expect the plain text. The integers differ from the defaults (automaticUpdates 0
    // against 1, hour 9 against 16), so reading them is visible in the results.
    void storeUserSettings() {
        FileValueWriter writer(ValueStore::PerUser);
        ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
        writer.writeString("server", "https://stored.example.com/");
        writer.writeString("username", scrambleUserName("jansen"));
        writer.writeString("password", scramblePassword("geheim"));
        writer.writeString("language", "nl");
        writer.writeInt("weekOverviewPopups", 1);
        writer.writeInt("hourSubmittingPopups", 1);
        writer.writeInt("automaticUpdates", 0);
        writer.writeInt("hourSubmittingHour", 9);
        writer.writeInt("hourSubmittingMinute", 5);
        writer.closeKey();
    }

    // A fresh per-user writer is used for each run. The phase must leave it closed whatever
    // happens, which the check after the call enforces.
    StartupSettings run(const Arguments& arguments) {
        FileValueWriter store(ValueStore::PerUser);
        StartupSettings settings = runSettingsPhase(store, arguments, table_);
        EXPECT_FALSE(store.isOpen());
        return settings;
    }

    ScratchHome home_;
    ValueTable table_;
};

// Only the command-line scan, on default StartupSettings: no store is read and no table is filled.
StartupSettings scanned(const Arguments& arguments) {
    StartupSettings settings;
    applyCommandLine(arguments, settings);
    return settings;
}

} // namespace

// An empty store still counts as read, and every published integer gets its default, e.g.
// hourSubmittingHour 16 and hourSubmittingMinute 45.
TEST_F(SettingsPhaseTest, EmptyStoreGivesDefaultsAndPublishesThem) {
    StartupSettings settings = run({});
    EXPECT_TRUE(settings.settingsRead);
    EXPECT_EQ(settings.userName, "");
    EXPECT_EQ(settings.password, "");
    EXPECT_EQ(settings.languageCode, "");

    struct Case {
        const char* name;
        int value;
    } ints[] = {{"weekOverviewPopups", 0},    {"hourSubmittingPopups", 0},
                {"automaticUpdates", 1},      {"hourSubmittingHour", 16},
                {"hourSubmittingMinute", 45}, {"idleMinutes", 10},
                {"nativeNotices", 0},         {"debugMode", 0}};
    for (const Case& c : ints) {
        // Starting at -1 makes a getInt that reports success but writes nothing fail the
        // comparison.
        int value = -1;
        EXPECT_TRUE(table_.getInt(c.name, value)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    for (const char* name : {"server", "username", "password"}) {
        // The "preset" text must be overwritten with an empty string, which proves the empty value
        // was really published.
        std::string text = "preset";
        EXPECT_TRUE(table_.getString(name, text)) << name;
        EXPECT_EQ(text, "") << name;
    }
    // The language is not published here; start-up uses it for loading the language.
    std::string language;
    EXPECT_FALSE(table_.getString("language", language));
    // The key now exists, so the next start opens it.
    FileValueWriter writer(ValueStore::PerUser);
    EXPECT_TRUE(writer.openKey("Horalux"));
}

// Stored values reach both the returned settings and the table in plain form.
TEST_F(SettingsPhaseTest, StoredSettingsAreReadUnscrambledAndPublished) {
    storeUserSettings();
    StartupSettings settings = run({});
    EXPECT_EQ(settings.server, "https://stored.example.com/");
    EXPECT_EQ(settings.userName, "jansen");
    EXPECT_EQ(settings.password, "geheim");
    EXPECT_EQ(settings.languageCode, "nl");
    EXPECT_EQ(settings.weekOverviewPopups, 1);
    EXPECT_EQ(settings.hourSubmittingPopups, 1);
    EXPECT_EQ(settings.automaticUpdates, 0);
    EXPECT_EQ(settings.hourSubmittingHour, 9);
    EXPECT_EQ(settings.hourSubmittingMinute, 5);
    std::string text;
    ASSERT_TRUE(table_.getString("username", text));
    EXPECT_EQ(text, "jansen"); // the plain value
    ASSERT_TRUE(table_.getString("password", text));
    EXPECT_EQ(text, "geheim");
    int number = 0;
    ASSERT_TRUE(table_.getInt("hourSubmittingHour", number));
    EXPECT_EQ(number, 9);
}

// The quoted "0" and "9" are strings rather than integers, so automaticUpdates stays 1 and the
// hour stays 16. 99999999999 is beyond the int range (largest 2147483647), so the minute stays 45.
// weekOverviewPopups=1 is a proper integer and is read.
TEST_F(SettingsPhaseTest, IntegersOfTheWrongKindKeepTheirDefaults) {
    ScratchHome::writeFile(home_.perUserFile(), "[Horalux]\n"
                                                "automaticUpdates=\"0\"\n"
                                                "hourSubmittingHour=\"9\"\n"
                                                "hourSubmittingMinute=99999999999\n"
                                                "weekOverviewPopups=1\n");
    StartupSettings settings = run({});
    EXPECT_EQ(settings.automaticUpdates, 1);
    EXPECT_EQ(settings.hourSubmittingHour, 16);
    EXPECT_EQ(settings.hourSubmittingMinute, 45);
    EXPECT_EQ(settings.weekOverviewPopups, 1);
}

TEST_F(SettingsPhaseTest, CommandLineOverridesForThisRunOnly) {
    storeUserSettings();
    std::string before = ScratchHome::readFile(home_.perUserFile());
    StartupSettings settings = run({"-s", "otherhost", "-U", "pietersen", "-P", "x", "-debug"});
    EXPECT_EQ(settings.server, "http://otherhost/");
    EXPECT_EQ(settings.userName, "pietersen");
    EXPECT_EQ(settings.password, "x");
    EXPECT_EQ(settings.debugFlag, 1);
    std::string text;
    ASSERT_TRUE(table_.getString("server", text));
    EXPECT_EQ(text, "http://otherhost/");
    ASSERT_TRUE(table_.getString("username", text));
    EXPECT_EQ(text, "pietersen");
    int debug = 0;
    ASSERT_TRUE(table_.getInt("debugMode", debug));
    EXPECT_EQ(debug, 1);
    // The store is exactly as it was.
    EXPECT_EQ(ScratchHome::readFile(home_.perUserFile()), before);
}

// When the store cannot be opened, even the switches are not applied (debugFlag 0, no user name
// despite "-u x"), and the table gets no value at all: the preset 7 and "preset" stay untouched.
TEST_F(SettingsPhaseTest, UnavailableStoreReadsNothingScansNothingPublishesNothing) {
    UnavailableStore store;
    StartupSettings settings = runSettingsPhase(store, {"-debug", "-u", "x"}, table_);
    EXPECT_FALSE(settings.settingsRead);
    EXPECT_EQ(settings.debugFlag, 0);
    EXPECT_EQ(settings.userName, "");
    int number = 7;
    std::string text = "preset";
    EXPECT_FALSE(table_.getInt("debugMode", number));
    EXPECT_FALSE(table_.getString("username", text));
    EXPECT_FALSE(table_.getInt("automaticUpdates", number));
}

TEST(CommandLine, ScanRules) {
    struct Case {
        const char* what;
        Arguments arguments;
        std::string server, userName, password;
        int debug;
    } cases[] = {
        {"nothing", {}, "", "", "", 0},
        {"bare host", {"-s", "hours.example.com"}, "http://hours.example.com/", "", "", 0},
        {"capitals", {"-S", "a.b", "-U", "u", "-P", "p"}, "http://a.b/", "u", "p", 0},
        {"name then debug", {"-u", "jansen", "-debug"}, "", "jansen", "", 1},
        {"value spelled like a switch", {"-u", "-debug"}, "", "-debug", "", 1},
        {"value switch last", {"-u", "jansen", "-p"}, "", "jansen", "", 0},
        {"lone value switch", {"-p"}, "", "", "", 0},
        {"debug last", {"-u", "a", "-DEBUG"}, "", "a", "", 1},
        {"other debug spellings", {"-Debug", "--debug", "/debug", "-dEBUG"}, "", "", "", 0},
        {"other switches", {"--s", "x", "-user", "y", "s", "z"}, "", "", "", 0},
        // The value is examined too: "-p" is the value of "-u" and then takes "-s" as its value,
        // and "-s" takes "h".
        {"chained", {"-u", "-p", "-s", "h"}, "http://h/", "-p", "-s", 0},
        {"value used twice", {"-u", "-u", "x"}, "", "x", "", 0},
        {"last one wins", {"-p", "a", "-p", "b"}, "", "", "b", 0},
        {"empty value", {"-u", ""}, "", "", "", 0},
        {"server page", {"-s", "https://h.nl/main.php?x=1"}, "https://h.nl/", "", "", 0},
    };
    // Each case starts again from default settings.
    for (const Case& c : cases) {
        StartupSettings settings = scanned(c.arguments);
        EXPECT_EQ(settings.server, c.server) << c.what;
        EXPECT_EQ(settings.userName, c.userName) << c.what;
        EXPECT_EQ(settings.password, c.password) << c.what;
        EXPECT_EQ(settings.debugFlag, c.debug) << c.what;
    }
}

// argv[0] is dropped; with argc 1 nothing is left.
TEST(CommandLine, ArgumentsAfterProgramName) {
    const char* argv[] = {"HoraluxDesktop", "-u", "x", nullptr};
    EXPECT_EQ(argumentsAfterProgramName(3, argv), (Arguments{"-u", "x"}));
    EXPECT_EQ(argumentsAfterProgramName(1, argv), Arguments{});
}

// After initialisation, the SHA-256 digest and the AES-128-CBC cipher can be looked up by name
// through OpenSSL's EVP functions.
TEST(TlsLibrary, InitialisedLibraryKnowsItsCiphersAndDigestsAndSurvivesRelease) {
    initialiseTlsLibrary();
    EXPECT_NE(EVP_get_digestbyname("sha256"), nullptr);
    EXPECT_NE(EVP_get_cipherbyname("aes-128-cbc"), nullptr);
    releaseTlsLibrary();
    // Released per thread only: the library stays usable (tests and a later start-up in-process).
    initialiseTlsLibrary();
    EXPECT_NE(EVP_get_digestbyname("sha256"), nullptr);
    releaseTlsLibrary();
}

// A per-user folder that other users may change is not used: the phase goes on as with a store
// that cannot be opened, and says why.
TEST(SettingsPhaseRefusalTest, AFolderOthersMayChangeIsNotReadAndTheReasonIsGiven) {
    // The key is created and given a server value first, so that the refusal below is about the
    // folder's mode and not a missing key.
    ScratchHome home;
    {
        FileValueWriter writer(ValueStore::PerUser);
        ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
        ASSERT_TRUE(writer.writeString("server", "https://planted.example.com/"));
    }
    // Mode 0777 lets others write to the per-user folder, and the phase refuses it.
    ASSERT_EQ(::chmod((home.root() + "/config/Horalux").c_str(), 0777), 0);
    FileValueWriter store(ValueStore::PerUser);
    ValueTable table;
    // The "-s" switch is not applied either (server stays empty), as with a store that cannot be
    // opened. The reason given must name the refused folder.
    StartupSettings settings = runSettingsPhase(store, {"-s", "cmdline.example.com"}, table);
    EXPECT_FALSE(settings.settingsRead);
    EXPECT_TRUE(settings.server.empty());
    EXPECT_NE(settings.storeProblem.find(home.root() + "/config/Horalux"), std::string::npos)
        << settings.storeProblem;
}

// The password given with "-p" is gone from the process's command line once the settings phase
// has read it (its bytes are NULs now); everything else stays as given.
TEST(ArgumentWipeTest, PasswordsLeaveTheProcessListAfterTheSettingsPhase) {
    // wiped has one flag per argument and says whether that argument must come back as NULs.
    // passwordRead is what the probe reports it read.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<bool> wiped;
        std::string passwordRead;
    };
    // "-p -p tweede": the second "-p" is the first one's value and also takes "tweede", so both
    // are wiped. In "-u -p" the "-p" is the user name and has no value after it, so nothing is
    // wiped and no password is read.
    for (const Case& c : {
             Case{{"-u", "jan", "-p", "geheim"}, {false, false, false, true}, "geheim"},
             Case{{"-P", "geheim", "-debug"}, {false, true, false}, "geheim"},
             // "-p" as a password is itself a switch whose value is the next password.
             Case{{"-p", "-p", "tweede"}, {false, true, true}, "tweede"},
             Case{{"-u", "-p"}, {false, false}, ""},
         }) {
        hltest::TempDir dir;
        // The probe program is started with the arguments. It prints its own command line as
        // NUL-separated bytes, followed by "|read:" and the password the phase read.
        std::vector<std::string> argv{HL_ARGUMENT_WIPE_PROBE};
        std::string expected = std::string(HL_ARGUMENT_WIPE_PROBE) + '\0';
        for (std::size_t i = 0; i < c.arguments.size(); ++i) {
            argv.push_back(c.arguments[i]);
            // A wiped argument keeps its length: "geheim" becomes six NULs, so the bytes after it
            // stay where they were.
            expected += c.wiped[i] ? std::string(c.arguments[i].size(), '\0') : c.arguments[i];
            expected += '\0';
        }
        ASSERT_EQ(hltest::runProgram(argv, dir.file("out")), 0);
        const std::string out = hltest::readFile(dir.file("out"));
        // The output is split at the last "|read:", whose six characters are skipped to reach the
        // password.
        const std::size_t read = out.rfind("|read:");
        ASSERT_NE(read, std::string::npos) << out;
        EXPECT_EQ(out.substr(0, read), expected);
        EXPECT_EQ(out.substr(read + 6), c.passwordRead);
    }
}
