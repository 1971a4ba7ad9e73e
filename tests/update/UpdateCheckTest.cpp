// The update check against the demo update host on loopback, with a signed demo release, a
// throw-away installation and a recording stand-in for the question and error boxes.
#include "DemoUpdateHost.h"

#include "http/HttpConnection.h"
#include "service/Manifest.h"
#include "service/Webservice.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace updatetest;

namespace {

const char* const kOwnVersion = "1.1.0.0";
// The one path that requestedOnlyTheManifest accepts, so any extra download in a declining or
// failing check makes that assertion fail.
const char* const kManifestPath = "/desktop_app/manifest.xml";

// Stands in for the question and error boxes by counting or storing every call the update check
// makes, so each test can assert afterwards how far the check went; answerYes is the only input it
// gives back.
class RecordingUi : public UpdateUserInterface {
public:
    bool answerYes = true;
    std::vector<std::string> questions; // "version|date"
    int errors = 0;
    int closes = 0;

    // The reply is answerYes whatever is offered; with false the tests expect the check to stop
    // after the manifest and still return true.
    bool askToInstall(const std::string& version, const std::string& date) override {
        questions.push_back(version + "|" + date);
        return answerYes;
    }
    void showUpdateError() override { ++errors; }
    void closeMainWindow() override { ++closes; }
    // Results are kept in the order reported, so the tests compare the whole vector and catch a
    // second or missing result.
    void logInstallerResult(InstallerResult result) override { logged.push_back(result); }
    std::vector<InstallerResult> logged;
    void handOverInstance() override { ++handOvers; }
    int handOvers = 0;
    // Holds the key file path given to each report; WithoutSigningKey expects exactly one entry,
    // the installation's own key file.
    void noSigningKey(const std::string& keyFile) override { keylessChecks.push_back(keyFile); }
    std::vector<std::string> keylessChecks;
};

// Builds a manifest carrying every element an offer needs and naming the demo release's installer;
// only the version varies, and its default is newer than kOwnVersion.
std::string releaseManifest(const std::string& version = "1.2.0.0") {
    return manifestXml({{"version", version},
                        {"date", "2026-12-01"},
                        {"filename", demoRelease().installerName},
                        {"size", "3000"},
                        {"description", "A newer release"}});
}

// Runs every check against one demo host shared across tests and a fresh installation per test,
// with a RecordingUi collecting what the check asked and reported.
class UpdateCheck : public testing::Test {
protected:
    void SetUp() override {
        host_ = &sharedHost();
        // The host is shared, so if it failed to start every test stops here rather than reporting
        // misleading results.
        ASSERT_TRUE(host_->running());
        // Without clearing the shared host's request log, downloaded() and
        // requestedOnlyTheManifest() would also see paths requested by earlier tests.
        host_->forgetRequests();
        // Points this test's installation at the shared host's port, so
        // UpdateSource::fromInstallation() reaches it.
        installation_.nameUpdateHost(host_->port());
    }
    // Removes installers that earlier steps started, so a late trace cannot show up in the next
    // test.
    void TearDown() override { TestInstallation::reapInstallers(); }

    // Reads the settings from the installation at call time, so anything a test changes in the
    // installation before calling takes effect.
    bool check() {
        return checkForUpdate(service_, UpdateSource::fromInstallation(), ui_, kOwnVersion);
    }
    // True if the path was requested at any point; order and repeats are not checked.
    bool downloaded(const std::string& path) const {
        auto paths = host_->requests();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
    // Succeeds only when the log is exactly one manifest request; otherwise the message lists each
    // path, e.g. "requested: /desktop_app/manifest.xml /desktop_app/x", and an empty log fails
    // with "requested:" alone.
    testing::AssertionResult requestedOnlyTheManifest() const {
        auto paths = host_->requests();
        if (paths == std::vector<std::string>{kManifestPath}) {
            return testing::AssertionSuccess();
        }
        auto failure = testing::AssertionFailure() << "requested:";
        for (const std::string& path : paths) {
            failure << " " << path;
        }
        return failure;
    }

    TestInstallation installation_;
    DemoUpdateHost* host_ = nullptr;
    Webservice service_;
    RecordingUi ui_;
};

// ---- manifests ---------------------------------------------------------------------------------

struct ManifestCase {
    const char* name;
    std::string xml;
    bool offered; // a question is asked and the result is true
};

// gtest calls this to print a parameter, so a failure names the case rather than dumping its XML.
void PrintTo(const ManifestCase& c, std::ostream* out) {
    *out << c.name;
}

class UpdateManifests : public UpdateCheck, public testing::WithParamInterface<ManifestCase> {};

// The answer is No, so every case may request only the manifest; offered decides both the return
// value and whether exactly one question was asked, and no case may show an error.
TEST_P(UpdateManifests, OfferOnlyANewerVersionFromAValidManifest) {
    const ManifestCase& c = GetParam();
    installation_.serveManifest(c.xml);
    // Without No, offered cases would go on to download, and requestedOnlyTheManifest would fail
    // for them.
    ui_.answerYes = false;
    EXPECT_EQ(check(), c.offered);
    EXPECT_EQ(ui_.questions.size(), c.offered ? 1u : 0u);
    EXPECT_EQ(ui_.errors, 0);
    EXPECT_TRUE(requestedOnlyTheManifest());
}

// ExtraElementsOtherOrder is expected to be offered although a later version element holds 0.1,
// which alone would not be newer; it also has no filename element, which does not prevent an
// offer.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateManifests,
    testing::Values(
        ManifestCase{"EqualVersion", releaseManifest("1.1.0.0"), false},
        ManifestCase{"EqualVersionShorter", releaseManifest("1.1"), false},
        ManifestCase{"OlderVersion", releaseManifest("1.0.9.9"), false},
        ManifestCase{"NewerVersion", releaseManifest("1.2.0.0"), true},
        ManifestCase{"NewerByNumberNotByCharacter", releaseManifest("1.10.0.0"), true},
        ManifestCase{"MissingDate",
                     manifestXml({{"version", "1.2.0.0"}, {"filename", "x"}, {"size", "1"}}),
                     false},
        ManifestCase{"MissingSize",
                     manifestXml({{"version", "1.2.0.0"}, {"date", "d"}, {"filename", "x"}}),
                     false},
        ManifestCase{"MissingVersion", manifestXml({{"date", "d"}, {"size", "1"}}), false},
        ManifestCase{"ExtraElementsOtherOrder",
                     manifestXml({{"size", "12"},
                                  {"channel", "stable"},
                                  {"date", "2026-12-01"},
                                  {"version", "1.2.0.0"},
                                  {"version", "0.1"},
                                  {"mirror", "elsewhere"}}),
                     true},
        ManifestCase{"OtherRoot",
                     "<release><version>1.2</version><date>d</date><size>1</size>"
                     "</release>",
                     false},
        ManifestCase{"NotXml", "<html><body>Not found", false}));

// Version and date reach the question exactly as written in the manifest.
TEST_F(UpdateCheck, QuestionNamesVersionAndDate) {
    installation_.serveManifest(releaseManifest("1.2.0.0"));
    ui_.answerYes = false;
    EXPECT_TRUE(check());
    EXPECT_EQ(ui_.questions, std::vector<std::string>{"1.2.0.0|2026-12-01"});
}

// Declining still returns true because a newer version was offered; nothing is downloaded, no
// temporary folder is made, the main window stays and no installer result is logged.
TEST_F(UpdateCheck, NoDownloadsNothingAndStillCountsAsOffered) {
    installation_.serveManifest(releaseManifest());
    installation_.serveRelease();
    ui_.answerYes = false;
    EXPECT_TRUE(check());
    EXPECT_TRUE(requestedOnlyTheManifest());
    EXPECT_TRUE(installation_.temporaryEntries().empty());
    EXPECT_EQ(ui_.closes, 0);
    EXPECT_TRUE(ui_.logged.empty()) << "nothing was installed";
}

TEST_F(UpdateCheck, MissingManifestIsNotAnOffer) {
    // Nothing is served under the manifest path, so the check returns false without asking.
    EXPECT_FALSE(check()); // the host answers 404
    EXPECT_TRUE(ui_.questions.empty());
}

// ---- a good release ----------------------------------------------------------------------------

TEST_F(UpdateCheck, SignedReleaseIsDownloadedVerifiedAndStarted) {
    installation_.serveManifest(releaseManifest());
    installation_.serveRelease();
    // answerYes is left at true, so the check goes on to download and start the installer.
    EXPECT_TRUE(check());
    EXPECT_EQ(ui_.errors, 0);
    EXPECT_EQ(ui_.closes, 1);
    EXPECT_EQ(ui_.handOvers, 1) << "the lock is given up before the installer starts";
    // The installer and its signature are both fetched from the same folder as the manifest, the
    // signature under the installer's name plus ".sig".
    EXPECT_TRUE(downloaded("/desktop_app/" + demoRelease().installerName));
    EXPECT_TRUE(downloaded("/desktop_app/" + demoRelease().installerName + ".sig"));
    // The installer runs on its own; its trace is polled for up to 30 seconds before the assertion
    // fails.
    EXPECT_TRUE(
        hltest::waitFor([&] { return installation_.traceAppeared(); }, std::chrono::seconds(30)));
    // Saved in a fresh folder that only this user may enter, under the fixed local name.
    auto entries = installation_.temporaryEntries();
    // Exactly one entry: the private folder made for this download, with nothing else left beside
    // it.
    ASSERT_EQ(entries.size(), 1u);
    const std::string folder = installation_.temporary + "/" + entries[0];
    // lstat is used rather than stat, so a link in place of the folder is reported as a link and
    // fails S_ISDIR.
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // 07777 also keeps the setuid, setgid and sticky bits, so 0700 means owner-only access and no
    // special bits.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // The download is saved as HLDesktopSetup.exe whatever name the manifest gives the installer.
    EXPECT_TRUE(fs::exists(folder + "/HLDesktopSetup.exe"));
    EXPECT_EQ(ui_.logged, std::vector<InstallerResult>{InstallerResult::Started});
}

TEST_F(UpdateCheck, WithoutFileNameTheDefaultInstallerIsFetched) {
    // Without a filename element the installer is fetched as kDefaultInstallerName, which these
    // paths expect to be HLDesktopSetup.exe.
    installation_.serveManifest(
        manifestXml({{"version", "1.2.0.0"}, {"date", "2026-12-01"}, {"size", "1"}}));
    installation_.serveRelease(kDefaultInstallerName);
    EXPECT_TRUE(check());
    EXPECT_TRUE(downloaded("/desktop_app/HLDesktopSetup.exe"));
    EXPECT_TRUE(downloaded("/desktop_app/HLDesktopSetup.exe.sig"));
    EXPECT_EQ(ui_.errors, 0);
    EXPECT_TRUE(
        hltest::waitFor([&] { return installation_.traceAppeared(); }, std::chrono::seconds(30)));
}

// A link already sits in the shared temporary folder under the fixed local name; because the
// download goes into a fresh private folder, the link's target must keep its content.
TEST_F(UpdateCheck, LinkInTheSharedTemporaryFolderIsNeverFollowed) {
    // Another user's trap for a fixed name in the shared folder: a link to a file of ours.
    const std::string victim = installation_.home.root() + "/victim.txt";
    ScratchHome::writeFile(victim, "precious");
    fs::create_symlink(victim, installation_.temporary + "/HLDesktopSetup.exe");
    installation_.serveManifest(releaseManifest());
    installation_.serveRelease();
    EXPECT_TRUE(check());
    EXPECT_EQ(ui_.errors, 0);
    EXPECT_TRUE(
        hltest::waitFor([&] { return installation_.traceAppeared(); }, std::chrono::seconds(30)));
    EXPECT_EQ(ScratchHome::readFile(victim), "precious");
}

// ---- nothing unverified runs -------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    // Changes what is served or installed after the good release was put in place.
    std::function<void(TestInstallation&)> spoil;
    InstallerResult logged; // how the installation ended, in the log (never tried without a key)
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case serves the good release, spoils one part, then answers Yes; verification must refuse
// the download.
class UpdateRefusals : public UpdateCheck, public testing::WithParamInterface<RefusalCase> {};

TEST_P(UpdateRefusals, FileIsDeletedErrorShownNothingStarts) {
    installation_.serveManifest(releaseManifest());
    installation_.serveRelease();
    GetParam().spoil(installation_);
    // Still true: the newer version was offered and answered before the refusal.
    EXPECT_TRUE(check());
    EXPECT_EQ(ui_.questions.size(), 1u);
    EXPECT_EQ(ui_.errors, 1);
    EXPECT_EQ(ui_.closes, 0);
    EXPECT_EQ(ui_.logged, std::vector<InstallerResult>{GetParam().logged});
    EXPECT_EQ(ui_.handOvers, 0) << "nothing starts: the program keeps its lock";
    EXPECT_TRUE(installation_.temporaryEntries().empty()) << "the download is removed";
    // The condition is never true, so this only waits 300 ms, giving a wrongly started installer
    // time to leave a trace before its absence is checked.
    hltest::waitFor([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(installation_.traceAppeared());
}

// Path of the release in the folder the host serves; the suffix ".sig" gives its signature file.
std::string served(TestInstallation& installation, const std::string& suffix = "") {
    return installation.servedFolder + "/" + demoRelease().installerName + suffix;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRefusals,
    testing::Values(
        RefusalCase{"TamperedBody",
                    [](TestInstallation& i) {
                        std::string body = hltest::readFile(served(i));
                        // Adds a line before the script's "exit 0", so the body no longer matches
                        // the signature, which stays unchanged.
                        body.insert(body.find("exit 0\n"), "echo hostile >>\"$target/hostile\"\n");
                        hltest::writeFile(served(i), body);
                    },
                    InstallerResult::SignatureInvalid},
        RefusalCase{"MissingSignature", [](TestInstallation& i) { fs::remove(served(i, ".sig")); },
                    InstallerResult::SignatureMissing},
        RefusalCase{
            "ForeignSignature",
            [](TestInstallation& i) { ASSERT_TRUE(signFile(served(i), foreignPrivateKey())); },
            InstallerResult::SignatureInvalid},
        RefusalCase{"TruncatedSignature",
                    [](TestInstallation& i) {
                        // Keeps only the first 63 bytes of the signature.
                        hltest::writeFile(served(i, ".sig"),
                                          hltest::readFile(served(i, ".sig")).substr(0, 63));
                    },
                    InstallerResult::SignatureInvalid},
        RefusalCase{"ErrorPageInsteadOfInstaller",
                    [](TestInstallation& i) {
                        // An error page in place of the installer downloads without fault, so the
                        // refusal comes from verification, not from the transfer.
                        hltest::writeFile(served(i), "<html>Service unavailable</html>");
                    },
                    InstallerResult::SignatureInvalid},
        RefusalCase{"InstallerMissing", [](TestInstallation& i) { fs::remove(served(i)); },
                    InstallerResult::DownloadFailed}));

// ---- an installation without a signing key never asks ------------------------------------------

class WithoutSigningKey : public UpdateCheck, public testing::WithParamInterface<RefusalCase> {};

// Reuses RefusalCase with spoils that damage the key file; the logged field goes unchecked here,
// because no installation is tried and ui_.logged must stay empty.
TEST_P(WithoutSigningKey, NeitherAsksNorFetchesAnything) {
    installation_.serveManifest(releaseManifest());
    installation_.serveRelease();
    GetParam().spoil(installation_);
    EXPECT_FALSE(check()) << "nothing was offered";
    EXPECT_TRUE(ui_.questions.empty());
    EXPECT_EQ(ui_.errors, 0);
    EXPECT_EQ(ui_.closes, 0);
    EXPECT_EQ(ui_.keylessChecks, std::vector<std::string>{installation_.keyFile()});
    // The key is checked before any request, so not even the manifest is fetched.
    EXPECT_TRUE(host_->requests().empty()) << "the update host is not even asked";
    EXPECT_FALSE(hasSigningKey(UpdateSource::fromInstallation()));
    EXPECT_FALSE(installationReceivesUpdates());
    EXPECT_TRUE(ui_.logged.empty()) << "no installation was tried";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WithoutSigningKey,
    testing::Values(
        RefusalCase{"KeyFileMissing", [](TestInstallation& i) { fs::remove(i.keyFile()); },
                    InstallerResult::NoSigningKey},
        RefusalCase{"KeyFileNotAKey",
                    [](TestInstallation& i) { hltest::writeFile(i.keyFile(), "not a key\n"); },
                    InstallerResult::NoSigningKey},
        RefusalCase{"KeyFileIsThePrivateKey",
                    [](TestInstallation& i) {
                        fs::remove(i.keyFile());
                        fs::copy_file(demoRelease().privateKey(), i.keyFile());
                    },
                    InstallerResult::NoSigningKey}));

// Counterpart to WithoutSigningKey: the fixture's installation keeps its key file.
TEST_F(UpdateCheck, AnInstallationWithItsKeyReceivesUpdates) {
    EXPECT_TRUE(installationReceivesUpdates());
}

// The first call in this process writes the line and returns true; a second call with the same
// path writes nothing and returns false, so the log holds exactly one line.
TEST(NoUpdatesLog, IsWrittenOncePerProcess) {
    std::ostringstream log;
    EXPECT_TRUE(logNoUpdatesOnce("/opt/h/update-signing-key.pem", log));
    EXPECT_FALSE(logNoUpdatesOnce("/opt/h/update-signing-key.pem", log));
    EXPECT_EQ(log.str(), "Horalux Desktop: this installation receives no updates: no update "
                         "signing key in /opt/h/update-signing-key.pem\n");
}

// A key replaced between the check and the download still stops the installation.
TEST_F(UpdateCheck, KeyGoneBeforeTheDownloadStopsIt) {
    installation_.serveManifest(releaseManifest());
    installation_.serveRelease();
    // The manifest is fetched and the installation started as separate steps, so the key can be
    // removed in between.
    UpdateManifest manifest;
    ASSERT_EQ(service_.fetchManifest("127.0.0.1", host_->port(), manifest), CallResult::Ok);
    fs::remove(installation_.keyFile());
    // installUpdate checks the key again itself rather than relying on the earlier check; it
    // reports the missing key, shows one error and leaves no download behind.
    EXPECT_EQ(installUpdate(UpdateSource::fromInstallation(), manifest, ui_),
              InstallerResult::NoSigningKey);
    EXPECT_EQ(ui_.errors, 1);
    EXPECT_TRUE(installation_.temporaryEntries().empty());
}

TEST_F(UpdateCheck, InstallerBeyondTheTransportLimitIsRefused) {
    installation_.serveManifest(releaseManifest());
    installation_.serveRelease();
    // resize_file pads the served installer with zero bytes to one byte over the limit.
    fs::resize_file(installation_.servedFolder + "/" + demoRelease().installerName,
                    maxInstallerBytes() + 1);
    // The limit is 64 << 20 = 67,108,864 bytes.
    EXPECT_EQ(maxInstallerBytes(), std::size_t{64} << 20);
    EXPECT_TRUE(check());
    EXPECT_EQ(ui_.errors, 1);
    EXPECT_EQ(ui_.closes, 0);
    EXPECT_EQ(ui_.logged, std::vector<InstallerResult>{InstallerResult::DownloadFailed});
    EXPECT_TRUE(installation_.temporaryEntries().empty());
}

// TMPDIR is pointed at a folder that does not exist, so no private folder can be made for the
// download.
TEST_F(UpdateCheck, WithoutATemporaryFolderNothingMoreHappens) {
    installation_.serveManifest(releaseManifest());
    installation_.serveRelease();
    installation_.home.set("TMPDIR", installation_.home.root() + "/no such folder");
    EXPECT_TRUE(check());
    // Unlike the refusals, no error box is shown; the result is logged as NoPrivateFolder and the
    // installer is never requested.
    EXPECT_EQ(ui_.errors, 0);
    EXPECT_EQ(ui_.closes, 0);
    EXPECT_EQ(ui_.logged, std::vector<InstallerResult>{InstallerResult::NoPrivateFolder});
    EXPECT_FALSE(downloaded("/desktop_app/" + demoRelease().installerName));
}

// ---- hosts that do not answer ------------------------------------------------------------------

TEST(UpdateHostDown, RefusedConnectionIsNoOffer) {
    TestInstallation installation;
    // Nothing listens on a free loopback port, so the connection is refused; that gives false with
    // no question and no error.
    installation.nameUpdateHost(hltest::freeLoopbackPort()); // nothing listens there
    Webservice service;
    RecordingUi ui;
    EXPECT_FALSE(checkForUpdate(service, UpdateSource::fromInstallation(), ui, kOwnVersion));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(ui.errors, 0);
}

TEST(UpdateHostDown, SilentHostIsNoOfferOnceTheWaitRunsOut) {
    // Accepts connections (the kernel does, from the backlog) and never answers.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Port 0 in the zeroed address lets the kernel pick a free port; getsockname below reads which
    // one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // With a backlog the kernel completes connections without accept(), so the client connects but
    // never gets a reply.
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    TestInstallation installation;
    installation.nameUpdateHost(ntohs(address.sin_port));
    Webservice service;
    // A short receive timeout makes the check give up after 500 ms instead of the connection's
    // usual wait.
    service.connection().setReceiveTimeout(std::chrono::milliseconds(500));
    RecordingUi ui;
    EXPECT_FALSE(checkForUpdate(service, UpdateSource::fromInstallation(), ui, kOwnVersion));
    EXPECT_TRUE(ui.questions.empty());
    ::close(listener);
}

// ---- where the settings come from --------------------------------------------------------------

TEST(UpdateSettings, HostPortAndKeyFromTheInstallation) {
    TestInstallation installation;
    installation.nameUpdateHost(8123);
    UpdateSource source = UpdateSource::fromInstallation();
    // The host is expected to be loopback, and the port is the one named in the installation.
    EXPECT_EQ(source.host, "127.0.0.1");
    EXPECT_EQ(source.port, 8123);
    // By default the key file is update-signing-key.pem in the installation folder.
    EXPECT_EQ(source.signingKeyFile, installation.folder + "/update-signing-key.pem");
    EXPECT_EQ(source.temporaryFolder, installation.temporary);

    // The extra configuration line replaces the key file path with the one it names.
    installation.nameUpdateHost(8123, "updateSigningKeyFile=\"/etc/horalux/publisher.pem\"\n");
    EXPECT_EQ(UpdateSource::fromInstallation().signingKeyFile, "/etc/horalux/publisher.pem");
}

} // namespace
