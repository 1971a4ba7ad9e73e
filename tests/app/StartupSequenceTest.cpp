// The start-up sequence without a display: the real Webservice against a scripted server, the
// real machine-wide store in a throw-away home, real language files in a made-up installation.
#include "app/StartupSequence.h"

#include "config/FileValueWriter.h"
#include "config/MachineSettings.h"
#include "config/ValueTable.h"
#include "l10n/Translations.h"
#include "service/Webservice.h"
#include "support/ScratchHome.h"
#include "support/ScriptedServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using hltest::ScriptedExchange;
using hltest::ScriptedServer;

namespace {

// Collects, in order, every message the sequence would show, so tests compare lists instead of
// displaying anything.
class RecordedMessages : public StartupMessages {
public:
    void show(const StartupMessage& message) override { shown.push_back(message); }
    std::vector<StartupMessage> shown;
};

// Builds a bare HTTP/1.1 reply whose Content-Length is the body's byte count; kRefused below is
// "401 Unauthorized" with Content-Length 0.
std::string httpAnswer(const std::string& body, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string sourceDir() {
    const char* dir = std::getenv("HL_SOURCE_DIR");
    return dir ? dir : ".";
}

// The scripted server answers its first connection with the service description from the fuzz
// corpus and its second with the login reply. This matches the GET of "?wsdl" and then the POST of
// the login that the first test checks.
std::vector<ScriptedExchange> loginAnswering(const std::string& loginReply) {
    return {ScriptedExchange::replyWith(httpAnswer(
                hltest::readFile(sourceDir() + "/fuzz/corpus/service_read_description/demo.wsdl"))),
            ScriptedExchange::replyWith(loginReply)};
}

// A SOAP loginResponse whose RESULT 42 shows up as the table's "userid".
const std::string kLoggedIn =
    httpAnswer("<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
               "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
               "xmlns:ns1=\"urn:hlwsdl\"><SOAP-ENV:Body><ns1:loginResponse><RESULT>42</RESULT>"
               "</ns1:loginResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
const std::string kRefused = httpAnswer("", "401 Unauthorized");

class StartupSequenceTest : public ::testing::Test {
protected:
    // The working directory moves into the scratch home first. home_ is declared before
    // inOwnFolder_, so its root already exists when the constructor uses it.
    StartupSequenceTest() : inOwnFolder_(home_.root()) {}

    // An installation with the given language list and an "en" language file.
    void install(const std::string& languageList = "en\nnl\n") {
        // Writes the language list and the "en" and "nl" files, then points the machine-wide
        // "path" at the installation.
        ScratchHome::writeFile(installation_ + "/Data/Language/languages.lns", languageList);
        ScratchHome::writeFile(installation_ + "/Data/Language/en.lng", "ok = OK\n");
        ScratchHome::writeFile(installation_ + "/Data/Language/nl.lng", "ok = Goed\n");
        ScratchHome::writeFile(home_.machineWideFile(), "[Horalux]\npath=" + installation_ + "\n");
    }

    // Fills the settings as if read from the store, with fixed credentials. The folder callback
    // records each folder and really changes into it, since the language files are then looked up
    // under Data/Language relative to the working directory.
    StartupOutcome run(const std::string& server) {
        settings_.settingsRead = true;
        settings_.server = server;
        settings_.userName = "jansen";
        settings_.password = "geheim";
        StartupContext context{service_,
                               machineStore_,
                               translations_,
                               table_,
                               messages_,
                               [this](const std::string& folder) {
                                   changedTo_.push_back(folder);
                                   std::filesystem::current_path(folder);
                               }};
        return runStartupSequence(settings_, context);
    }
    std::string addressOf(const ScriptedServer& server) {
        return "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    }
    int tableInt(const char* name) {
        // -99 tells a missing table value apart from a published 0.
        int value = -99;
        table_.getInt(name, value);
        return value;
    }

    ScratchHome home_;
    hltest::ScopedWorkingDirectory inOwnFolder_;
    std::string installation_ = home_.root() + "/install";
    StartupSettings settings_;
    Webservice service_;
    FileValueWriter machineStore_{ValueStore::MachineWide};
    Translations translations_;
    ValueTable table_;
    RecordedMessages messages_;
    std::vector<std::string> changedTo_;
};

// A good login sends the credentials in the SOAP body, changes only into the installation folder,
// loads "nl" and publishes validLogin 1 and userid 42.
TEST_F(StartupSequenceTest, GoodLoginGivesHoursModeInTheInstallationFolder) {
    install();
    settings_.languageCode = "nl";
    ScriptedServer server(loginAnswering(kLoggedIn));
    ASSERT_TRUE(server.ok());

    EXPECT_EQ(run(addressOf(server)), StartupOutcome::HoursMode);
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(changedTo_, std::vector<std::string>{installation_});
    EXPECT_EQ(translations_.currentLanguage(), "nl");
    EXPECT_EQ(tableInt("validLogin"), 1);
    EXPECT_EQ(tableInt("userid"), 42);
    EXPECT_EQ(service_.userName, "jansen");
    EXPECT_EQ(service_.userPassword, "geheim");

    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.request(0).rfind("GET /webservice/hlwsdl.php?wsdl HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(server.request(1).rfind("POST /webservice/hlwsdl.php HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(server.request(1).find("<USERNAME>jansen</USERNAME>"), std::string::npos);
    EXPECT_NE(server.request(1).find("<PASSWORD>geheim</PASSWORD>"), std::string::npos);
}

// Both failures use the same fixture, so the second run overwrites loginError: a 401 gives
// InvalidCredentials, a closed port gives ConnectionFailed. Neither failure shows a message.
TEST_F(StartupSequenceTest, FailedLoginsGiveSettingsModeWithTheReason) {
    install();
    {
        ScriptedServer server(loginAnswering(kRefused));
        EXPECT_EQ(run(addressOf(server)), StartupOutcome::SettingsMode);
        EXPECT_EQ(tableInt("validLogin"), 0);
        EXPECT_EQ(tableInt("loginError"), static_cast<int>(CallResult::InvalidCredentials));
    }
    {
        // Nothing listens there.
        const int port = hltest::freeLoopbackPort();
        EXPECT_EQ(run("http://127.0.0.1:" + std::to_string(port) + "/"),
                  StartupOutcome::SettingsMode);
        EXPECT_EQ(tableInt("loginError"), static_cast<int>(CallResult::ConnectionFailed));
    }
    EXPECT_TRUE(messages_.shown.empty());
}

// Settings that were not read skip the login altogether: no connection reaches the server and
// validLogin is 0.
TEST_F(StartupSequenceTest, UnreadSettingsMakeNoLoginAndOpenTheSettings) {
    install();
    ScriptedServer server(loginAnswering(kLoggedIn));
    StartupContext context{
        service_,      machineStore_,
        translations_, table_,
        messages_,     [](const std::string& folder) { std::filesystem::current_path(folder); }};
    StartupSettings unread; // settingsRead false
    EXPECT_EQ(runStartupSequence(unread, context), StartupOutcome::SettingsMode);
    EXPECT_EQ(server.connectionCount(), 0u);
    EXPECT_EQ(tableInt("validLogin"), 0);
    EXPECT_TRUE(messages_.shown.empty());
}

// The fixed English texts, exactly as the user sees them.
TEST(StartupMessagesText, AreTheFixedEnglishTexts) {
    EXPECT_EQ(notInstalledMessage(),
              (StartupMessage{"Horalux doens't appear to be installed. Please check for updates "
                              "and install the latest version.",
                              "Error", StartupMessage::Icon::Error}));
    EXPECT_EQ(languagesFileMessage(),
              (StartupMessage{"Failed loading the languages file(Data/Language/languages.lns).",
                              "Error", StartupMessage::Icon::Error}));
    EXPECT_EQ(noLanguagesMessage(),
              (StartupMessage{"No languages found. Please contact an administrator.", "Error",
                              StartupMessage::Icon::Error}));
    // The code is put into the text in parentheses, and this is the only one of these messages
    // that is a warning.
    EXPECT_EQ(unknownLanguageMessage("xx"),
              (StartupMessage{"The selected language (xx) could not be found. Please change "
                              "your setting into a valid language.",
                              "Warning", StartupMessage::Icon::Warning}));
}

// Each way the installation or its languages fail, after the login has been made.
struct FailureCase {
    // installed false leaves no installation and no machine-wide file. withPath false rewrites the
    // machine-wide file without "path".
    const char* name;
    bool installed;
    bool withPath;
    const char* languageList;
    const char* languageCode;
    StartupOutcome outcome;
    std::vector<StartupMessage> messages;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class StartupFailures : public StartupSequenceTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailures, ShowTheirMessageAfterTheLogin) {
    const FailureCase& c = GetParam();
    if (c.installed) {
        install(c.languageList);
    }
    if (c.installed && !c.withPath) {
        ScratchHome::writeFile(home_.machineWideFile(), "[Horalux]\nupdateHost=x\n");
    }
    settings_.languageCode = c.languageCode;
    ScriptedServer server(loginAnswering(kLoggedIn));
    ASSERT_TRUE(server.ok());

    EXPECT_EQ(run(addressOf(server)), c.outcome);
    EXPECT_EQ(messages_.shown, c.messages);
    // Both connections, the description and the login, happen in every case, so these failures are
    // found only after the login.
    EXPECT_EQ(server.connectionCount(), 2u); // the login came first
}

// A missing installation, languages file or language list ends the process. An unknown language
// warns and goes on, and no language at all goes on silently.
const FailureCase kFailures[] = {
    {"NotInstalled", false, true, "", "", StartupOutcome::EndProcess, {notInstalledMessage()}},
    // Without "path" the working directory stays (the test's own folder, with no Data).
    {"NoPathNoLanguagesFile",
     true,
     false,
     "en\n",
     "",
     StartupOutcome::EndProcess,
     {languagesFileMessage()}},
    {"EmptyLanguageList", true, true, "\n", "", StartupOutcome::EndProcess, {noLanguagesMessage()}},
    {"UnknownLanguageWarnsAndGoesOn",
     true,
     true,
     "en\nnl\n",
     "xx",
     StartupOutcome::HoursMode,
     {unknownLanguageMessage("xx")}},
    {"NoLanguageChosenFallsBackSilently",
     true,
     true,
     "en\nnl\n",
     "",
     StartupOutcome::HoursMode,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartupFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& param) { return std::string(param.param.name); });

// The installation's store names the installation folder and the update key: one that others
// could have changed is refused, the reason (naming the path) is shown, and nothing of it is used.
struct UntrustedCase {
    const char* name;
    bool folder; // spoil the folder, else the file
    // A mode of 0 asks for an owner change to uid and gid 65534 instead of a chmod.
    mode_t mode; // 0: give it to another user (needs root)
    StoreRefusal refusal;
};

class UntrustedInstallation : public StartupSequenceTest,
                              public ::testing::WithParamInterface<UntrustedCase> {};

TEST_P(UntrustedInstallation, IsRefusedWithItsReason) {
    const UntrustedCase& c = GetParam();
    install();
    const std::string file = home_.machineWideFile();
    // The target is the machine-wide file itself or the folder that holds it.
    const std::string path = c.folder ? std::filesystem::path(file).parent_path().string() : file;
    if (c.mode != 0) {
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    } else if (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) != 0) {
        GTEST_SKIP() << "needs root to make files of another user";
    }
    ScriptedServer server(loginAnswering(kLoggedIn));
    ASSERT_TRUE(server.ok());

    // The refused store ends the process before any folder change. Exactly one message is shown,
    // wrapping the refusal's reason for that path. Afterwards the installation folder cannot be
    // read from it.
    EXPECT_EQ(run(addressOf(server)), StartupOutcome::EndProcess);
    EXPECT_TRUE(changedTo_.empty()) << "the folder it names is not used";
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0],
              untrustedInstallationMessage(storeRefusalMessage(c.refusal, path)));
    EXPECT_NE(messages_.shown[0].text.find(path), std::string::npos) << messages_.shown[0].text;
    std::string value;
    EXPECT_FALSE(readMachineSetting(MachineSetting::InstallationFolder, value));
}

// Group write is refused like write by others: 0775 and 0664 carry the group write bit 020, and
// they give the same refusals as 0777 and 0646.
const UntrustedCase kUntrusted[] = {
    {"FolderWritableByOthers", true, 0777, StoreRefusal::InstallationFolderWritableByOthers},
    {"FolderWritableByItsGroup", true, 0775, StoreRefusal::InstallationFolderWritableByOthers},
    {"FileWritableByOthers", false, 0646, StoreRefusal::InstallationFileWritableByOthers},
    {"FileWritableByItsGroup", false, 0664, StoreRefusal::InstallationFileWritableByOthers},
    {"FolderOfAnotherUser", true, 0, StoreRefusal::InstallationFolderOfAnotherUser},
    {"FileOfAnotherUser", false, 0, StoreRefusal::InstallationFileOfAnotherUser},
};

INSTANTIATE_TEST_SUITE_P(Cases, UntrustedInstallation, ::testing::ValuesIn(kUntrusted),
                         [](const auto& param) { return std::string(param.param.name); });

// 0644 gives write permission to the owner only, so the installation is used and no message
// appears.
TEST_F(StartupSequenceTest, AnInstallationReadableByAllButWritableByItsOwnerOnlyIsUsed) {
    install();
    ASSERT_EQ(::chmod(home_.machineWideFile().c_str(), 0644), 0);
    ScriptedServer server(loginAnswering(kLoggedIn));
    EXPECT_EQ(run(addressOf(server)), StartupOutcome::HoursMode);
    EXPECT_TRUE(messages_.shown.empty());
}

} // namespace
