// The Settings panel's decisions without a window: the form as built from the running settings,
// the status after a text field loses the focus, the opening state, and what apply stores,
// publishes, logs in with and starts.
#include "settings/SettingsCore.h"
#include "settings/Runner.h"

#include "config/Credentials.h"
#include "config/FileValueWriter.h"
#include "config/ValueTable.h"
#include "l10n/Translations.h"
#include "platform/SecretStore.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

namespace {

// The texts the tests hand to the Settings code: the shipped languages, English selected before
// each test.
Translations& testTexts() {
    // One Translations object for the whole process, so a language chosen in one test stays
    // selected into the next; SetUpTestSuite loads the language list into it once and SetUp
    // reselects English before every fixture test.
    static Translations texts;
    return texts;
}

// A service that answers logins as told and records what it was configured with.
class FakeService : public SettingsService {
public:
    // Records the server, user and password as one string, so tests can compare both the order of
    // calls and the exact arguments, such as the normalised server address.
    void configure(const std::string& server, const std::string& userName,
                   const std::string& password) override {
        calls.push_back("configure " + server + " " + userName + " " + password);
    }
    // Recorded between configure and login; the apply test expects exactly this order: configure,
    // loadDescription, login.
    void loadDescription() override { calls.push_back("loadDescription"); }
    // Sets userId to 42 only when the answer is Ok, so after a failed login the caller's value is
    // left as it was; the apply test reads 42 back as the published "userid".
    CallResult login(const LoginRequest& request, int& userId) override {
        calls.push_back("login " + request.userName + " " + request.password);
        if (answer == CallResult::Ok) {
            userId = 42;
        }
        return answer;
    }
    // A ServiceError with a fault text set returns that text unchanged; every other case, or an
    // empty fault text, falls back to the shared translated message built with an empty SoapFault.
    std::string failureMessage(CallResult result) const override {
        if (result == CallResult::ServiceError && !faultText.empty()) {
            return faultText;
        }
        return callResultMessage(testTexts(), result, false, SoapFault());
    }

    // Ok unless a test says otherwise; each fixture test gets a fresh FakeService, so a changed
    // answer does not leak into other tests.
    CallResult answer = CallResult::Ok;
    std::string faultText;
    std::vector<std::string> calls;
};

// A per-user store whose integer values cannot be written (a full disk, say).
class IntWritesFail : public FileValueWriter {
public:
    // Only writeInt is overridden, so strings still reach the per-user store while every integer
    // write reports failure.
    IntWritesFail() : FileValueWriter(ValueStore::PerUser) {}
    bool writeInt(const std::string&, int) override { return false; }
};

// Translates through the shared texts in whatever language is selected, normally English because
// of SetUp, so case tables built inside a test hold English expectations.
std::string translated(const std::string& key) {
    return testTexts().translate(key);
}

class SettingsCoreTest : public ::testing::Test {
protected:
    // Runs once before the fixture's tests; the working directory is moved to the source tree
    // named by HL_SOURCE_DIR before the language list path is opened.
    static void SetUpTestSuite() {
        const char* source = std::getenv("HL_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "HL_SOURCE_DIR is not set";
        ASSERT_EQ(chdir(source), 0);
        Translations& texts = testTexts();
        // Skips reloading when the shared texts already hold languages, for instance when the
        // suite is set up again within the same process.
        if (texts.languages().empty()) {
            texts.loadLanguageList(kLanguageListPath);
        }
    }
    // Needed because ApplySwitchesTheLanguage leaves Dutch selected in the shared texts.
    void SetUp() override { testTexts().selectLanguage("en"); }

    SettingsForm filledForm() const {
        SettingsForm form;
        form.server = "hours.example.com";
        form.userName = "jan";
        form.password = "geheim";
        form.languages = {"en", "nl"};
        form.language = "en";
        form.hourSubmittingPopups = true;
        // 7:05 differs from the default 16:45, so a stored value proves it was written rather than
        // defaulted.
        form.hourSubmittingHour = 7;
        form.hourSubmittingMinute = 5;
        // Off, so the stored 0 shows that unchecked boxes are written too, not skipped.
        form.weekOverviewPopups = false;
        form.automaticUpdates = true;
        form.nativeNotices = true;
        return form;
    }

    // The store factory captures this and calls makeStore_ only when apply runs, so a test that
    // replaces makeStore_ changes the store used; keyring_ is read at the same moment. Both flags
    // default to false, an apply without ok.
    ApplyOutcome apply(const SettingsForm& form, bool autostartAtStart = false, bool ok = false) {
        ApplyContext context{[this]() -> std::unique_ptr<ValueWriter> { return makeStore_(); },
                             table_, testTexts(), service_, keyring_};
        return applySettings(form, autostartAtStart, ok, context);
    }

    // Apply's per-user file is checked through home_.perUserFile() in the keyring test.
    ScratchHome home_;
    // The running settings apply publishes to; tests read them back with getInt and getString.
    ValueTable table_;
    FakeService service_;
    // Null by default: without a keyring the password is kept, scrambled, in the per-user store.
    SecretStore* keyring_ = nullptr;
    // A plain per-user file writer; StoreFailureIsToldAndNothingElseHappens swaps it out and puts
    // it back after each case.
    std::function<std::unique_ptr<ValueWriter>()> makeStore_ = [] {
        return std::make_unique<FileValueWriter>(ValueStore::PerUser);
    };
};

// The rows close up in a low panel so that the last ends above the version line and the bar.
TEST(SettingsRows, CloseUpInALowPanel) {
    // Pitch 25 holds down to 348, steps to 24 just below it and 20 at 300; at 290 the version line
    // is dropped.
    struct Case {
        int height;
        int pitch;
        bool versionLine;
    } cases[] = {
        {500, 25, true},  {348, 25, true}, // just high enough for the full pitch
        {347, 24, true},  {300, 20, true}, // the main window's smallest
        {290, 20, false},
    };
    // The gap of 46 is the same in every case; only the height changes.
    for (const Case& c : cases) {
        const SettingsRowLayout rows = settingsRowLayout(c.height, 46);
        EXPECT_EQ(rows.pitch, c.pitch) << c.height;
        EXPECT_EQ(rows.versionLine, c.versionLine) << c.height;
        if (rows.versionLine) {
            // The bound applies only when the version line is shown; at height 300 the last row
            // must end by 300 - 46 - 22 = 232.
            EXPECT_LE(rows.rowTop(SettingsRowLayout::kRows - 1) + 20, c.height - 46 - 22)
                << c.height;
        }
    }
}

TEST_F(SettingsCoreTest, FormShowsTheRunningSettings) {
    table_.setString("server", "https://h.example.com/");
    table_.setString("username", "jan");
    table_.setString("password", "pw");
    table_.setInt("weekOverviewPopups", 1);
    table_.setInt("hourSubmittingPopups", 2); // only exactly 1 checks a box
    table_.setInt("automaticUpdates", 0);
    table_.setInt("hourSubmittingHour", 7);
    table_.setInt("hourSubmittingMinute", 0);
    table_.setInt("nativeNotices", 1);
    table_.setInt("idleMinutes", 0);
    // The third argument true comes back as a checked autostart box; the languages come from the
    // shared list, not from the table.
    SettingsForm form = formFromTable(table_, testTexts(), true);
    EXPECT_EQ(form.server, "https://h.example.com/");
    EXPECT_EQ(form.userName, "jan");
    EXPECT_EQ(form.password, "pw");
    EXPECT_EQ(form.languages, (std::vector<std::string>{"en", "nl"}));
    EXPECT_EQ(form.language, "en");
    EXPECT_TRUE(form.autostart);
    EXPECT_TRUE(form.weekOverviewPopups);
    EXPECT_FALSE(form.hourSubmittingPopups);
    EXPECT_FALSE(form.automaticUpdates);
    EXPECT_TRUE(form.nativeNotices);
    EXPECT_EQ(form.hourSubmittingHour, 7);
    EXPECT_EQ(form.hourSubmittingMinute, 0);
    EXPECT_EQ(form.idleMinutes, 0); // 0 switches the idle question off

    // Times outside the lists keep the default 16:45; nothing set gives the defaults.
    table_.setInt("hourSubmittingHour", 24);
    table_.setInt("hourSubmittingMinute", -1);
    // 61 lies outside the accepted idle minutes and falls back to 10, while 0 above was kept.
    table_.setInt("idleMinutes", 61);
    form = formFromTable(table_, testTexts(), false);
    EXPECT_EQ(form.idleMinutes, 10);
    EXPECT_EQ(form.hourSubmittingHour, 16);
    EXPECT_EQ(form.hourSubmittingMinute, 45);
    // With nothing in the table, automatic updates is the only box checked and the time is 16:45.
    ValueTable empty;
    form = formFromTable(empty, testTexts(), false);
    EXPECT_EQ(form.server, "");
    EXPECT_TRUE(form.automaticUpdates); // its default is on
    EXPECT_FALSE(form.weekOverviewPopups);
    EXPECT_FALSE(form.nativeNotices);
    EXPECT_EQ(form.hourSubmittingHour, 16);
    EXPECT_EQ(form.idleMinutes, 10);
}

TEST_F(SettingsCoreTest, FocusLostHints) {
    const StatusLine none{SettingsStatusKind::Information, ""};
    const StatusLine serverHint{SettingsStatusKind::Information, translated("st_enter_server_url")};
    const StatusLine credentialsHint{SettingsStatusKind::Information,
                                     translated("st_enter_username_password")};
    const StatusLine saved{SettingsStatusKind::Success, "saved."};
    const StatusLine failed{SettingsStatusKind::Error, "failed"};
    // Rules the cases check: a missing server gives the server hint whatever else is missing; a
    // missing user or password gives the credentials hint; all three filled clears only an
    // information hint and keeps success and error lines.
    struct Case {
        const char* name;
        StatusLine current;
        const char* server;
        const char* user;
        const char* password;
        StatusLine expected;
    } cases[] = {
        {"NoServer", saved, "", "jan", "pw", serverHint},
        {"NoServerNoUser", none, "", "", "pw", serverHint},
        {"NoUser", failed, "s", "", "pw", credentialsHint},
        {"NoPassword", none, "s", "jan", "", credentialsHint},
        {"FilledClearsAHint", credentialsHint, "s", "jan", "pw", none},
        {"FilledKeepsSuccess", saved, "s", "jan", "pw", saved},
        {"FilledKeepsError", failed, "s", "jan", "pw", failed},
    };
    // The status before focus was lost is passed in, since whether it survives depends on its
    // kind.
    for (const Case& c : cases) {
        StatusLine status =
            statusAfterFocusLost(c.current, c.server, c.user, c.password, testTexts());
        EXPECT_EQ(status.kind, c.expected.kind) << c.name;
        EXPECT_EQ(status.text, c.expected.text) << c.name;
    }
}

TEST_F(SettingsCoreTest, OpeningState) {
    // validLogin 1 or no validLogin gives an empty line and an enabled cancel button even with an
    // empty server; validLogin 0 disables cancel and picks the line from loginError.
    struct Case {
        const char* name;
        int validLogin; // -1: not in the table
        int loginError; // -1: not in the table
        bool emptyServer;
        bool emptyPassword;
        StatusLine status;
        bool cancelEnabled;
    } cases[] = {
        {"NoLoginYet", -1, -1, false, false, {}, true},
        {"ValidLogin", 1, -1, true, false, {}, true},
        {"NoServer",
         0,
         2,
         true,
         true,
         {SettingsStatusKind::Information, translated("st_enter_server_url")},
         false},
        {"NoPassword",
         0,
         2,
         false,
         true,
         {SettingsStatusKind::Information, translated("st_enter_username_password")},
         false},
        {"Credentials",
         0,
         2,
         false,
         false,
         {SettingsStatusKind::Error, translated("e_invalid_credentials")},
         false},
        {"Connection",
         0,
         1,
         false,
         false,
         {SettingsStatusKind::Error, translated("e_connection_failed")},
         false},
        {"Certificate",
         0,
         4,
         false,
         false,
         {SettingsStatusKind::Error, translated("e_invalid_ssl_certificate")},
         false},
        {"Fault", 0, 3, false, false, {SettingsStatusKind::Error, "Account locked"}, false},
        {"UnknownCode", 0, 77, false, false, {SettingsStatusKind::Error, "Account locked"}, false},
        {"NoCodeKept", 0, -1, false, false, {SettingsStatusKind::Error, "Account locked"}, false},
    };
    // Every case that ends in a service fault shows "Account locked", including an unknown code
    // and a table holding no code.
    service_.faultText = "Account locked";
    for (const Case& c : cases) {
        ValueTable runValues;
        if (c.validLogin >= 0) {
            runValues.setInt("validLogin", c.validLogin);
        }
        if (c.loginError >= 0) {
            runValues.setInt("loginError", c.loginError);
        }
        SettingsForm form = filledForm();
        if (c.emptyServer) {
            form.server.clear();
        }
        if (c.emptyPassword) {
            form.password.clear();
        }
        // The form's empty server or password takes precedence over a credentials error code of 2;
        // "NoServer" has both empty and still gets the server hint.
        OpeningState state = openingState(form, runValues, testTexts(), service_);
        EXPECT_EQ(state.status.kind, c.status.kind) << c.name;
        EXPECT_EQ(state.status.text, c.status.text) << c.name;
        EXPECT_EQ(state.cancelEnabled, c.cancelEnabled) << c.name;
    }
    // The fault text is shown as the server sent it; without a fault, "SOAP" names the kind.
    service_.faultText.clear();
    ValueTable runValues;
    // With no fault text FakeService falls back to the shared message, which for a service error
    // without a fault names "SOAP".
    EXPECT_EQ(loginErrorStatus(CallResult::ServiceError, runValues, service_).text,
              testTexts().translate("e_unknown_error", {{"%s1", "SOAP"}}));
    // loginErrorStatus also writes into the table it is given: validLogin 0, and loginError 3, the
    // code that gives a fault text in the cases above.
    int value = -1;
    ASSERT_TRUE(runValues.getInt("validLogin", value));
    EXPECT_EQ(value, 0);
    ASSERT_TRUE(runValues.getInt("loginError", value));
    EXPECT_EQ(value, 3);
}

// The per-user store and the running settings after apply, as the program's other parts read
// them: scrambled credentials in the store, plain ones in the table.
TEST_F(SettingsCoreTest, ApplyStoresAndPublishesAndLogsIn) {
    ApplyOutcome outcome = apply(filledForm());
    // An apply without ok that logs in stays on the panel and starts no runner, since the
    // autostart box matches the known state.
    EXPECT_EQ(outcome.result, ApplyResult::LoggedIn);
    EXPECT_EQ(outcome.server, "http://hours.example.com/");
    EXPECT_EQ(outcome.status.kind, SettingsStatusKind::Success);
    // The success line is the translated text with a full stop added.
    EXPECT_EQ(outcome.status.text, translated("st_settings_saved") + ".");
    EXPECT_TRUE(outcome.cancelEnabled);
    EXPECT_TRUE(outcome.setSubtitle);
    EXPECT_EQ(outcome.subtitle, "jan");
    EXPECT_FALSE(outcome.switchToWeekPanel);
    EXPECT_FALSE(outcome.startRunner);
    // The service is configured with the normalised server before the description is loaded and
    // the login is made.
    EXPECT_EQ(service_.calls,
              (std::vector<std::string>{"configure http://hours.example.com/ jan geheim",
                                        "loadDescription", "login jan geheim"}));

    // Reads the per-user store back through a new writer under the "Horalux" key, as the program's
    // other parts would.
    FileValueWriter store(ValueStore::PerUser);
    ASSERT_TRUE(store.openKeyReadOnly("Horalux"));
    std::string text;
    ASSERT_TRUE(store.readString("server", text));
    EXPECT_EQ(text, "http://hours.example.com/");
    ASSERT_TRUE(store.readString("username", text));
    // Stored scrambled: not equal to the plain name, yet unscrambleUserName recovers it; the
    // password must not appear anywhere inside its stored form.
    EXPECT_NE(text, "jan");
    EXPECT_EQ(unscrambleUserName(text), "jan");
    ASSERT_TRUE(store.readString("password", text));
    EXPECT_EQ(text.find("geheim"), std::string::npos);
    EXPECT_EQ(unscramblePassword(text), "geheim");
    ASSERT_TRUE(store.readString("language", text));
    EXPECT_EQ(text, "en");
    const std::pair<const char*, int> ints[] = {
        {"hourSubmittingPopups", 1}, {"hourSubmittingHour", 7}, {"hourSubmittingMinute", 5},
        {"weekOverviewPopups", 0},   {"automaticUpdates", 1},   {"nativeNotices", 1},
    };
    // Each integer is checked in both the store and the running table, so the two must agree.
    for (const auto& [name, expected] : ints) {
        int stored = -1;
        ASSERT_TRUE(store.readInt(name, stored)) << name << " is an integer";
        EXPECT_EQ(stored, expected) << name;
        int published = -1;
        ASSERT_TRUE(table_.getInt(name, published)) << name;
        EXPECT_EQ(published, expected) << name;
    }
    int autostart = 0;
    EXPECT_FALSE(store.readInt("autostart", autostart)) << "autostart is not a stored value";

    const std::pair<const char*, const char*> strings[] = {
        {"server", "http://hours.example.com/"}, {"username", "jan"}, {"password", "geheim"}};
    for (const auto& [name, expected] : strings) {
        ASSERT_TRUE(table_.getString(name, text)) << name;
        EXPECT_EQ(text, expected) << name;
    }
    EXPECT_FALSE(table_.getString("language", text)) << "the language is applied, not published";
    int value = 0;
    // 42 is what FakeService hands out on a successful login; validLogin 1 marks the login as
    // good.
    ASSERT_TRUE(table_.getInt("userid", value));
    EXPECT_EQ(value, 42);
    ASSERT_TRUE(table_.getInt("validLogin", value));
    EXPECT_EQ(value, 1);

    // ok switches to the week panel after a successful login; an empty user name clears the
    // subtitle.
    SettingsForm form = filledForm();
    // FakeService ignores names, so the login still succeeds and only the subtitle shows the empty
    // name.
    form.userName.clear();
    outcome = apply(form, false, true);
    EXPECT_TRUE(outcome.switchToWeekPanel);
    EXPECT_TRUE(outcome.setSubtitle);
    EXPECT_EQ(outcome.subtitle, "");
}

// A keyring that takes what it is given, or refuses everything (locked and left locked).
class OneKeyring : public SecretStore {
public:
    // Toggles between accepting and refusing every store and remove; lookup never finds anything.
    bool refuses = false;
    // One string, so a single comparison checks the server, user and password together.
    std::string kept; // "server|user|password"
    bool available() override { return true; }
    SecretResult lookup(const std::string&, const std::string&, std::string&) override {
        return SecretResult::NotFound;
    }
    SecretResult store(const std::string& server, const std::string& user,
                       const std::string& password) override {
        if (refuses) {
            return SecretResult::Refused;
        }
        kept = server + "|" + user + "|" + password;
        return SecretResult::Ok;
    }
    SecretResult remove(const std::string&, const std::string&) override {
        return refuses ? SecretResult::Refused : SecretResult::Ok;
    }
};

TEST_F(SettingsCoreTest, WithAKeyringThePasswordGoesThereAndNowhereElse) {
    OneKeyring keyring;
    keyring_ = &keyring;
    ApplyOutcome outcome = apply(filledForm(), false, true);
    EXPECT_EQ(outcome.result, ApplyResult::LoggedIn);
    EXPECT_EQ(outcome.status.kind, SettingsStatusKind::Success);
    EXPECT_TRUE(outcome.switchToWeekPanel);
    // The keyring receives the normalised server address.
    EXPECT_EQ(keyring.kept, "http://hours.example.com/|jan|geheim");
    std::string file = ScratchHome::readFile(home_.perUserFile());
    // The file is searched for its key text: with a keyring the password entry is absent while the
    // user name is still written.
    EXPECT_EQ(file.find("password="), std::string::npos) << file;
    EXPECT_NE(file.find("username="), std::string::npos) << file;

    // Locked and left locked: stored nowhere, used for this run, and the panel stays to say so.
    keyring.refuses = true;
    keyring.kept.clear();
    SettingsForm form = filledForm();
    form.password = "nieuw";
    outcome = apply(form, false, true);
    EXPECT_EQ(outcome.result, ApplyResult::LoggedIn) << "the login was made with it";
    EXPECT_EQ(outcome.status.kind, SettingsStatusKind::Error);
    EXPECT_EQ(outcome.status.text, translated("e_password_not_kept"));
    EXPECT_FALSE(outcome.switchToWeekPanel);
    EXPECT_EQ(service_.calls.back(), "login jan nieuw");
    std::string published;
    ASSERT_TRUE(table_.getString("password", published));
    EXPECT_EQ(published, "nieuw");
    file = ScratchHome::readFile(home_.perUserFile());
    EXPECT_EQ(file.find("password="), std::string::npos) << file;
    EXPECT_EQ(file.find("nieuw"), std::string::npos) << file;
}

TEST_F(SettingsCoreTest, ApplyWithAFailedLoginStoresAllTheSame) {
    struct Case {
        CallResult answer;
        const char* key;
    } cases[] = {
        {CallResult::ConnectionFailed, "e_connection_failed"},
        {CallResult::InvalidCredentials, "e_invalid_credentials"},
        {CallResult::InvalidCertificate, "e_invalid_ssl_certificate"},
        {CallResult::ServiceError, nullptr},
    };
    service_.faultText = "Account locked";
    for (const Case& c : cases) {
        service_.answer = c.answer;
        // Set to 1 before each case, so the 0 read afterwards shows the failed login reset it.
        table_.setInt("validLogin", 1);
        ApplyOutcome outcome = apply(filledForm(), false, true);
        // A service error has no translation key; its message is the fault text FakeService
        // returns.
        const std::string expected = c.key ? translated(c.key) : "Account locked";
        EXPECT_EQ(outcome.result, ApplyResult::LoginFailed) << expected;
        EXPECT_EQ(outcome.status.kind, SettingsStatusKind::Error) << expected;
        EXPECT_EQ(outcome.status.text, expected);
        EXPECT_FALSE(outcome.cancelEnabled) << expected;
        EXPECT_FALSE(outcome.setSubtitle) << expected;
        EXPECT_FALSE(outcome.switchToWeekPanel) << "ok stays after a failed login";
        EXPECT_EQ(outcome.server, "http://hours.example.com/") << "normalised also now";
        int value = -1;
        table_.getInt("validLogin", value);
        EXPECT_EQ(value, 0);
        table_.getInt("loginError", value);
        // The kept login error is the integer value of the CallResult the login returned.
        EXPECT_EQ(value, static_cast<int>(c.answer));
        FileValueWriter store(ValueStore::PerUser);
        ASSERT_TRUE(store.openKeyReadOnly("Horalux"));
        std::string server;
        ASSERT_TRUE(store.readString("server", server));
        EXPECT_EQ(server, "http://hours.example.com/");
    }
}

// The runner runs only when the box differs from the state the panel last knew.
TEST_F(SettingsCoreTest, RunnerStartsOnlyWhenTheBoxChanged) {
    // The runner starts exactly when the box differs from the known state, whatever the login
    // returned; autostartAtStart always comes back as the box.
    struct Case {
        bool box;
        bool atStart;
        CallResult login;
        bool startRunner;
    } cases[] = {
        {false, false, CallResult::Ok, false},
        {true, true, CallResult::Ok, false},
        {true, false, CallResult::Ok, true},
        {false, true, CallResult::Ok, true},
        {true, false, CallResult::InvalidCredentials, true}, // the login does not matter
    };
    for (const Case& c : cases) {
        service_.answer = c.login;
        SettingsForm form = filledForm();
        form.autostart = c.box;
        ApplyOutcome outcome = apply(form, c.atStart);
        EXPECT_EQ(outcome.startRunner, c.startRunner) << c.box << c.atStart;
        EXPECT_EQ(outcome.autostartAtStart, c.box) << c.box << c.atStart;
    }
    // Applied twice without a change in between: once.
    SettingsForm form = filledForm();
    form.autostart = true;
    ApplyOutcome first = apply(form, false);
    // Feeding the first outcome's state into the second apply is what keeps the runner from
    // starting twice.
    ApplyOutcome second = apply(form, first.autostartAtStart);
    EXPECT_TRUE(first.startRunner);
    EXPECT_FALSE(second.startRunner);
}

TEST_F(SettingsCoreTest, ApplySwitchesTheLanguage) {
    SettingsForm form = filledForm();
    form.language = "nl";
    apply(form);
    // The shared texts now hold Dutch, so "apply" no longer translates to "Apply"; SetUp restores
    // English for later tests.
    EXPECT_EQ(testTexts().currentLanguage(), "nl");
    EXPECT_NE(translated("apply"), "Apply");
    FileValueWriter store(ValueStore::PerUser);
    ASSERT_TRUE(store.openKeyReadOnly("Horalux"));
    std::string stored;
    ASSERT_TRUE(store.readString("language", stored));
    EXPECT_EQ(stored, "nl");
}

// A store that cannot be opened, or whose values cannot be written, is told in the status line;
// nothing is published, no login is made, no runner starts, and apply and ok can be used again.
TEST_F(SettingsCoreTest, StoreFailureIsToldAndNothingElseHappens) {
    // Three breakages: a file where the store's folder should be, a factory that returns no
    // writer, and a writer whose integer writes fail.
    struct Case {
        const char* name;
        std::function<void(const std::string& root)> breakStore;
    } cases[] = {
        {"ConfigFolderIsAFile",
         [](const std::string& root) {
             ScratchHome::writeFile(root + "/config/Horalux", "a file");
         }},
        {"NoStoreAtAll",
         [this](const std::string&) {
             makeStore_ = [] { return std::unique_ptr<ValueWriter>(); };
         }},
        {"WritesFail",
         [this](const std::string&) {
             makeStore_ = [] { return std::make_unique<IntWritesFail>(); };
         }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh home, an empty table and an empty call log, so results left by
        // another case cannot make it pass.
        ScratchHome fresh;
        table_ = ValueTable();
        service_.calls.clear();
        c.breakStore(fresh.root());
        SettingsForm form = filledForm();
        // Autostart and Dutch are asked for so the case can show that neither the runner nor the
        // language change happens.
        form.autostart = true;
        form.language = "nl";
        ApplyOutcome outcome = apply(form, false, true);
        EXPECT_EQ(outcome.result, ApplyResult::StoreFailed) << c.name;
        EXPECT_EQ(outcome.status.kind, SettingsStatusKind::Error) << c.name;
        // The error names the per-user file of the home made for this case.
        EXPECT_EQ(outcome.status.text,
                  "Your settings could not be saved in " + fresh.perUserFile() + ".")
            << c.name;
        EXPECT_FALSE(outcome.cancelEnabled) << c.name;
        EXPECT_FALSE(outcome.startRunner) << c.name;
        EXPECT_FALSE(outcome.autostartAtStart) << c.name << ": the change is still to be made";
        EXPECT_FALSE(outcome.switchToWeekPanel) << c.name;
        EXPECT_FALSE(outcome.setSubtitle) << c.name;
        EXPECT_TRUE(service_.calls.empty()) << c.name;
        std::string text;
        EXPECT_FALSE(table_.getString("server", text)) << c.name;
        EXPECT_EQ(testTexts().currentLanguage(), "en") << c.name;
        // Restores the default factory, since two of the cases replaced it.
        makeStore_ = [] { return std::make_unique<FileValueWriter>(ValueStore::PerUser); };
    }
}

TEST(Runner, FoundInTheInstallationFolder) {
    ScratchHome home;
    // Without a machine-wide setting the runner is looked for in the working directory, given as
    // an absolute path.
    EXPECT_EQ(runnerProgramPath().substr(0, 1), "/") << "the working directory, absolute";
    // getcwd fails, returning null, if the path does not fit this buffer.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(runnerProgramPath(), std::string(cwd) + "/HoraluxRunner");
    // A machine-wide "path" entry overrides the working directory; the space inside the quoted
    // folder is kept and the trailing slash is not doubled.
    ScratchHome::writeFile(home.machineWideFile(), "[Horalux]\npath=\"/opt/my apps/\"\n");
    EXPECT_EQ(runnerProgramPath(), "/opt/my apps/HoraluxRunner");
}

} // namespace
