// An update accepted in the running program, watched from outside: the test build of
// HoraluxDesktop (its schedule hurried) finds version 1.2.0.0 on the demo update host, the user
// answers Yes, the signed installer installs a new HoraluxDesktop into the installation folder
// and starts it. The new version must not find the old one in its way: the old one closes its
// balloons and gives up its single-instance lock before the installer starts, with a balloon
// open and without one. The new version is the same test build behind a script that notes its
// process id.
#include "ProgramFixture.h"

#include "../update/DemoUpdateHost.h"
#include "harness/GuiHarness.h"
#include "support/DemoService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

using programtest::kClass;
using xprobe::XWindow;

namespace {

const char* const kBalloonTitle = "no title";

std::string sourceDir() {
    const char* dir = std::getenv("HL_SOURCE_DIR");
    return dir ? dir : ".";
}

bool processAlive(int pid) {
    return pid > 0 && ::kill(pid, 0) == 0;
}

struct UpdateCase {
    const char* name;
    bool balloonOpen;
};

void PrintTo(const UpdateCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramUpdate : public programtest::ProgramTest,
                      public ::testing::WithParamInterface<UpdateCase> {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(demo_.ok()) << demo_.log();
        install();
        ASSERT_TRUE(host_.running());
        makeRelease();
        ScratchHome::writeFile(
            home_.machineWideFile(),
            "[Horalux]\npath=" + installation_ +
                "\nupdateHost=127.0.0.1\nupdatePort=" + std::to_string(host_.port()) +
                "\nupdateSigningKeyFile=" + keys_ + "/update-signing-key.pem\n");
        home_.set("TMPDIR", home_.root() + "/tmp");
        std::filesystem::create_directories(home_.root() + "/tmp");
    }
    void TearDown() override {
        const int newPid = newVersionPid();
        if (processAlive(newPid)) {
            ::kill(newPid, SIGTERM);
            hltest::waitFor([&] { return !processAlive(newPid); }, std::chrono::seconds(10));
        }
        ProgramTest::TearDown();
    }

    // Release 1.2.0.0 whose HoraluxDesktop is a script that notes its process id and becomes the
    // test build, signed with a key of the test's.
    void makeRelease() {
        std::filesystem::create_directories(keys_);
        ASSERT_EQ(hltest::runProgram({"openssl", "genpkey", "-algorithm", "ed25519", "-out",
                                      keys_ + "/publisher-key.pem"}),
                  0);
        ASSERT_EQ(hltest::runProgram({"openssl", "pkey", "-in", keys_ + "/publisher-key.pem",
                                      "-pubout", "-out", keys_ + "/update-signing-key.pem"}),
                  0);
        const std::string payload = home_.root() + "/payload";
        std::filesystem::create_directories(payload);
        ScratchHome::writeFile(payload + "/HoraluxDesktop",
                               "#!/bin/sh\necho $$ > '" + newPidFile_ +
                                   "'\nunset HORALUX_TEST_DELAY_DIVISOR\nexec '" HL_PROGRAM
                                   "' \"$@\"\n");
        ::chmod((payload + "/HoraluxDesktop").c_str(), 0755);
        ASSERT_EQ(hltest::runProgram({sourceDir() + "/scripts/make-release", "--version", "1.2.0.0",
                                      "--payload", payload, "--key", keys_ + "/publisher-key.pem",
                                      "--out", served_.path()},
                                     home_.root() + "/release.log"),
                  0)
            << hltest::readFile(home_.root() + "/release.log");
    }

    int newVersionPid() const {
        const std::string text = hltest::readFile(newPidFile_);
        return text.empty() ? -1 : std::atoi(text.c_str());
    }

    static int balloonsShown() {
        int count = 0;
        for (const XWindow& window : xprobe::viewableWindows(kClass, kBalloonTitle)) {
            count += window.title == kBalloonTitle ? 1 : 0;
        }
        return count;
    }

    hltest::DemoService demo_;
    hltest::TempDir served_;
    updatetest::DemoUpdateHost host_{served_.path()};
    std::string keys_ = home_.root() + "/keys";
    std::string newPidFile_ = home_.root() + "/new-version.pid";
};

TEST_P(ProgramUpdate, TheNewVersionRunsOnAndTheOldOneEnds) {
    const UpdateCase& c = GetParam();
    // Friday 16:59:58 without hours today: the reminder of 17:00 comes at the first run of its
    // timer (59 s / 10), just before the update check (60 s / 10).
    home_.set("HORALUX_TEST_NOW", "2026-12-18 16:59:58");
    home_.set("HORALUX_TEST_DELAY_DIVISOR", "10");
    ScratchHome::writeFile(home_.perUserFile(),
                           std::string("[Horalux]\nautomaticUpdates=1\nhourSubmittingPopups=") +
                               (c.balloonOpen ? "1" : "0") +
                               "\nhourSubmittingHour=17\nhourSubmittingMinute=0\n");
    startAgainst(demo_.address(), "demo", "demo");

    XWindow icon;
    ASSERT_TRUE(gui::waitFor(
        "the tray icon", [&] { return programtest::findTrayIcon(icon); }, 60000));
    if (c.balloonOpen) {
        ASSERT_TRUE(gui::waitFor(
            "the reminder's balloon", [&] { return balloonsShown() == 1; }, 30000));
    }
    confirmMessageBox("Update available", std::string("update_question_") + c.name);
    if (c.balloonOpen) {
        EXPECT_EQ(balloonsShown(), 1) << "the balloon was open when Yes was pressed";
    }

    // The old one ends; the new one started by the installer runs on.
    ASSERT_TRUE(gui::waitFor(
        "the new version", [&] { return processAlive(newVersionPid()); }, 60000));
    EXPECT_EQ(exitStatus(15000), 0) << "the old version ends at once, balloon or not";
    EXPECT_EQ(balloonsShown(), 0);
    gui::settle(3000); // a version turned away by the lock ends within this
    EXPECT_TRUE(processAlive(newVersionPid())) << "the new version was not turned away";
    ASSERT_TRUE(gui::waitFor(
        "the new version's tray icon", [&] { return programtest::findTrayIcon(icon); }, 60000));
    gui::saveScreenshot(std::string("after_update_") + c.name);
    EXPECT_NE(hltest::readFile(installation_ + "/install.log").find("installed Horalux Desktop"),
              std::string::npos);

    // It holds the lock now: another start ends at once.
    start({});
    EXPECT_EQ(exitStatus(30000), 0);
    EXPECT_TRUE(processAlive(newVersionPid()));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramUpdate,
                         ::testing::Values(UpdateCase{"WithABalloonOpen", true},
                                           UpdateCase{"WithoutABalloon", false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
