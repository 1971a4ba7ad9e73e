// The whole program on a desktop without a notification area (openbox, no tray host): after a
// good login it starts as an iconised window instead of hiding in a tray that does not exist,
// and a close request iconises the window instead of hiding it, so the program can always be
// reached. Against the demo service.
#include "ProgramFixture.h"

#include "harness/GuiHarness.h"
#include "support/DemoService.h"

#include <gtest/gtest.h>

using programtest::kClass;
using xprobe::XWindow;

namespace {

class ProgramWithoutTray : public programtest::ProgramTest {
protected:
    // The program's main window, mapped or not.
    bool mainWindow(XWindow& found) {
        for (const XWindow& window : xprobe::windowsOf(kClass, "Horalux Desktop")) {
            if (!window.overrideRedirect) {
                found = window;
                return true;
            }
        }
        return false;
    }
    bool iconised(XWindow& window) {
        return mainWindow(window) && window.iconic && !window.viewable;
    }
    bool shown(XWindow& window) { return mainWindow(window) && !window.iconic && window.viewable; }
};

TEST_F(ProgramWithoutTray, StartsIconisedAndACloseIconisesAgain) {
    install();
    hltest::DemoService demo;
    ASSERT_TRUE(demo.ok()) << demo.log();
    startAgainst(demo.address(), "demo", "demo");

    XWindow window;
    ASSERT_TRUE(gui::waitFor(
        "the iconised main window", [&] { return iconised(window); }, 60000));
    EXPECT_EQ(window.title, "Horalux Desktop - demo");
    EXPECT_EQ(xprobe::trayIconCount(kClass), 0);

    // Restored as from a taskbar: the week panel.
    xprobe::activate(window.id);
    ASSERT_TRUE(gui::waitFor("the restored window", [&] { return shown(window); }));
    gui::settle(800);
    gui::saveScreenshot("restored");

    // A close request keeps the program running, iconised.
    xprobe::requestClose(window.id);
    ASSERT_TRUE(gui::waitFor("the window iconised again", [&] { return iconised(window); }));
    gui::settle(500);
    EXPECT_TRUE(running());
    gui::saveScreenshot("closed");

    // And it can be restored again.
    xprobe::activate(window.id);
    EXPECT_TRUE(gui::waitFor("the window restored again", [&] { return shown(window); }));
}

} // namespace
