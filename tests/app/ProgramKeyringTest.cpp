// The whole program with the desktop's keyring: HoraluxDesktop started without "-p" on a private
// session bus where gnome-keyring-daemon serves the Secret Service, against the demo service. A
// password left in the settings file by an older version moves into the keyring and signs in
// from there; a locked keyring that nobody unlocks is a missing password, and the Settings panel
// asks for it.
#include "ProgramFixture.h"

#include "config/Credentials.h"
#include "harness/GuiHarness.h"
#include "support/DemoService.h"
#include "support/DesktopBus.h"
#include "support/KeyringDaemon.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using programtest::findTrayIcon;
using programtest::mainWindowShown;
using xprobe::XWindow;

namespace {

class ProgramKeyring : public programtest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(bus_.ok());
        ASSERT_TRUE(keyring_.ok()) << "gnome-keyring-daemon did not come on the bus";
        ASSERT_TRUE(demo_.ok()) << demo_.log();
        install();
    }

    // The settings of demo at the demo service; the password scrambled in the file, or not there.
    void storeSettings(bool withPassword) {
        std::string settings = "[Horalux]\nserver=\"" + demo_.address() + "\"\nusername=\"" +
                               scrambleUserName("demo") + "\"\nautomaticUpdates=0\n";
        if (withPassword) {
            settings += "password=\"" + scramblePassword("demo") + "\"\n";
        }
        ScratchHome::writeFile(home_.perUserFile(), settings);
    }
    std::string inKeyring() const {
        std::string found =
            hltest::programOutput({HL_KEYRING_PROBE, "lookup", demo_.address(), "demo"});
        while (!found.empty() && found.back() == '\n') {
            found.pop_back();
        }
        return found;
    }
    std::string settingsFile() const { return ScratchHome::readFile(home_.perUserFile()); }

    hltest::PrivateSessionBus bus_;
    hltest::KeyringDaemon keyring_{home_.root(), "test keyring password"};
    hltest::DemoService demo_;
};

TEST_F(ProgramKeyring, AStoredPasswordMovesToTheKeyringAndSignsInFromThere) {
    storeSettings(true);
    start({});
    XWindow icon;
    ASSERT_TRUE(gui::waitFor(
        "the tray icon", [&] { return findTrayIcon(icon); }, 60000));
    EXPECT_FALSE(mainWindowShown()) << "signed in: no Settings panel";
    EXPECT_EQ(inKeyring(), "Ok demo");
    EXPECT_EQ(settingsFile().find("password="), std::string::npos) << settingsFile();

    hltest::stopProgram(pid_);
    pid_ = -1;
    ASSERT_TRUE(gui::waitFor("the tray icon gone", [&] { return !findTrayIcon(icon); }));
    start({});
    ASSERT_TRUE(gui::waitFor(
        "the tray icon again", [&] { return findTrayIcon(icon); }, 60000));
    gui::settle(1000);
    EXPECT_FALSE(mainWindowShown()) << "signed in with the keyring's password";
    EXPECT_TRUE(running());
}

TEST_F(ProgramKeyring, ALockedKeyringLeftLockedMakesTheSettingsPanelAsk) {
    ASSERT_EQ(hltest::programOutput({HL_KEYRING_PROBE, "store", demo_.address(), "demo", "demo"}),
              "Ok\n");
    storeSettings(false);
    ASSERT_TRUE(keyring_.lockLoginKeyring());
    start({});
    XWindow window;
    ASSERT_TRUE(gui::waitFor(
        "the Settings panel", [&] { return mainWindowShown(&window); }, 60000));
    gui::settle(500);
    gui::saveScreenshot("locked-keyring");
    EXPECT_TRUE(running()) << "no crash";
    EXPECT_EQ(settingsFile().find("password="), std::string::npos) << settingsFile();
}

} // namespace
