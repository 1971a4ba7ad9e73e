// The whole program (its test build, with its clock set for the daily reminder) on a real desktop
// shell that scripts/run-gui-tests started: Xfce's panel with its status tray, GNOME Shell with the
// app-indicator extension, or GNOME Shell without any tray. Driven from outside as a user would:
// the item is found on the shell's panel by its colours and clicked, the shell's own menu is used,
// the reminder's balloon is looked at, and the program is ended from the menu (or, without a
// tray, by the session's end).
#include "../app/ProgramFixture.h"

#include "harness/GuiHarness.h"
#include "support/DemoService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>

namespace {

using programtest::kClass;
using xprobe::XWindow;

const char* const kBalloonTitle = "no title";

std::string desktop() {
    const char* name = std::getenv("HL_GUI_DESKTOP");
    return name != nullptr ? name : "";
}

// What gdbus prints for a call on the session bus ("" when it fails).
std::string busCall(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"gdbus", "call", "--session"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return hltest::programOutput(argv);
}

// The items registered with the shell's StatusNotifierWatcher, as gdbus prints them.
std::string registeredItems() {
    return busCall({"--dest", "org.kde.StatusNotifierWatcher", "--object-path",
                    "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
                    "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"});
}

// The work area the window manager publishes (_NET_WORKAREA), from xprop.
wxRect publishedWorkArea() {
    const std::string text = hltest::programOutput({"xprop", "-root", "_NET_WORKAREA"});
    const auto equals = text.find('=');
    if (equals == std::string::npos) {
        return {};
    }
    std::string numbers = text.substr(equals + 1);
    std::replace(numbers.begin(), numbers.end(), ',', ' ');
    std::istringstream in(numbers);
    wxRect area;
    in >> area.x >> area.y >> area.width >> area.height;
    return area;
}

// The centre of the program's icon on the shell's panel: the orange of its clock face, searched
// in the given band of the screen.
bool findPanelIcon(const wxRect& band, wxPoint& centre) {
    const wxImage shot = gui::grabScreen(band);
    long sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < shot.GetHeight(); ++y) {
        for (int x = 0; x < shot.GetWidth(); ++x) {
            const gui::Rgb p = gui::pixelAt(shot, x, y);
            if (p.r > 190 && p.g > 70 && p.g < 200 && p.b < 130 && p.r - p.b > 110) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count < 12) {
        return false;
    }
    centre =
        wxPoint(band.x + static_cast<int>(sumX / count), band.y + static_cast<int>(sumY / count));
    return true;
}

// Minimised: WM_STATE says iconic, or the window manager keeps the window mapped but hidden
// (_NET_WM_STATE_HIDDEN), as GNOME Shell does with a window of a program that has another one
// shown (the balloon).
bool minimised(const XWindow& window) {
    return window.iconic ||
           hltest::programOutput({"xprop", "-id", std::to_string(window.id), "_NET_WM_STATE"})
                   .find("_NET_WM_STATE_HIDDEN") != std::string::npos;
}

void xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    hltest::runProgram(argv);
}

void clickAt(const wxPoint& at, int button) {
    xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y)});
    gui::settle(200);
    xdotool({"click", std::to_string(button)});
}

class DesktopShell : public programtest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_FALSE(desktop().empty()) << "run through scripts/run-gui-tests --desktop";
        ASSERT_TRUE(demo_.ok()) << demo_.log();
        install();
        // Friday 16:59:58: demo wrote no hours today, so the reminder of 17:00 comes within
        // seconds with the schedule hurried twenty times.
        home_.set("HORALUX_TEST_NOW", "2026-12-18 16:59:58");
        home_.set("HORALUX_TEST_DELAY_DIVISOR", "20");
        home_.set("HORALUX_TEST_NOTICE_LOG", noticeLog_);
        ScratchHome::writeFile(home_.perUserFile(),
                               "[Horalux]\nhourSubmittingPopups=1\nhourSubmittingHour=17\n"
                               "hourSubmittingMinute=0\nautomaticUpdates=0\n");
    }

    // The band of the screen where the shell keeps its status icons.
    static wxRect iconBand() {
        const wxSize screen = wxGetDisplaySize();
        if (desktop() == "xfce") { // the panel along the bottom edge, the tray at its right end
            return wxRect(screen.x - 200, screen.y - 40, 200, 40);
        }
        if (desktop() == "kde") { // Plasma's panel along the bottom, the tray left of its clock
            return wxRect(screen.x - 320, screen.y - 50, 320, 50);
        }
        return wxRect(screen.x - 300, 0, 300, 32); // GNOME's top bar, right of the clock
    }

    // Opens the item's menu on the panel with the right button and chooses an entry with the
    // keyboard, as the menu's own keys do.
    void chooseFromMenu(const wxPoint& icon, int downs, const std::string& screenshot) {
        clickAt(icon, 3);
        gui::settle(1000);
        gui::saveScreenshot(screenshot);
        for (int i = 0; i < downs; ++i) {
            xdotool({"key", "Down"});
            gui::settle(100);
        }
        xdotool({"key", "Return"});
    }

    // The balloon stands inside the work area the desktop publishes, clear of its panels.
    void expectBalloonInsideTheWorkArea() {
        // The pointer leaves the panel, whose tooltip would hide part of the balloon.
        xdotool({"mousemove", "100", "100"});
        ASSERT_TRUE(gui::waitFor(
            "the reminder", [&] { return !hltest::readFile(noticeLog_).empty(); }, 60000));
        std::vector<XWindow> balloons;
        ASSERT_TRUE(gui::waitFor("the reminder's balloon", [&] {
            balloons = xprobe::viewableWindows(kClass, kBalloonTitle);
            return !balloons.empty();
        }));
        gui::settle(800);
        gui::saveScreenshot("reminder");
        const wxRect area = publishedWorkArea();
        ASSERT_FALSE(area.IsEmpty());
        const XWindow& balloon = balloons.front();
        // Its whole size: a window manager that shrinks it leaves only the title in view.
        EXPECT_EQ(wxSize(balloon.width, balloon.height), wxSize(380, 60));
        EXPECT_TRUE(area.Contains(wxRect(balloon.x, balloon.y, balloon.width, balloon.height)))
            << "balloon at " << balloon.x << "," << balloon.y << " " << balloon.width << "x"
            << balloon.height << ", work area " << area.x << "," << area.y << " " << area.width
            << "x" << area.height;
        EXPECT_EQ(hltest::readFile(noticeLog_),
                  "Horalux - Hour registration\tYou have not registered any hours for today yet. "
                  "Don't forget to enter them!\t\n");
    }

    hltest::DemoService demo_;
    std::string noticeLog_ = home_.root() + "/notices.log";
};

TEST_F(DesktopShell, ItemMenuWindowNoticeAndExit) {
    if (desktop() == "gnome-no-indicator") {
        GTEST_SKIP() << "no tray on this desktop: see StartsIconisedAndStaysReachable";
    }
    startAgainst(demo_.address(), "demo", "demo");

    // The item is registered with the shell's watcher and drawn on its panel.
    ASSERT_TRUE(gui::waitFor(
        "the item registered with the shell",
        [&] { return registeredItems().find("StatusNotifierItem") != std::string::npos; }, 60000))
        << registeredItems();
    // The shell may lay its icons out again while the item settles (GNOME's extension does when
    // the item's icon is set): the icon is looked for again before each try, as a user would.
    wxPoint icon;
    XWindow window;
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        ASSERT_TRUE(gui::waitFor("the item on the panel", [&] {
            return findPanelIcon(iconBand(), icon);
        })) << "no icon in the panel";
        gui::saveScreenshot("item");
        // Its menu opens the main window.
        chooseFromMenu(icon, 1, "menu");
        for (int waited = 0; waited < 15000 && !opened; waited += 200) {
            gui::settle(200);
            opened = programtest::mainWindowShown(&window);
        }
    }
    ASSERT_TRUE(opened) << "the menu did not open the main window";
    gui::settle(800);
    gui::saveScreenshot("window");
    const wxRect area = publishedWorkArea();
    EXPECT_TRUE(area.Contains(wxRect(window.x, window.y, window.width, window.height)))
        << window.x << "," << window.y << " " << window.width << "x" << window.height;

    expectBalloonInsideTheWorkArea();

    // Exit, the menu's last entry, ends the program.
    chooseFromMenu(icon, 5, "menu-exit");
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(DesktopShell, StartsIconisedAndStaysReachable) {
    if (desktop() != "gnome-no-indicator") {
        GTEST_SKIP() << "this desktop has a tray";
    }
    startAgainst(demo_.address(), "demo", "demo");

    // No tray: the window is there from the start, minimised.
    std::vector<XWindow> windows;
    ASSERT_TRUE(gui::waitFor(
        "the iconised main window",
        [&] {
            windows = xprobe::windowsOf(kClass, "Horalux Desktop");
            return !windows.empty() && minimised(windows.front());
        },
        60000));
    gui::saveScreenshot("iconised");
    EXPECT_TRUE(registeredItems().empty() ||
                registeredItems().find("StatusNotifierItem") == std::string::npos);
    // The reminder comes while the window is minimised.
    expectBalloonInsideTheWorkArea();

    // Activating it, as a click on it in the shell's overview does (a pager's request), brings
    // it back; asked again while the shell is still settling.
    XWindow window;
    auto restored = [&] { return programtest::mainWindowShown(&window) && !minimised(window); };
    bool back = false;
    for (int attempt = 0; attempt < 5 && !back; ++attempt) {
        xprobe::activate(windows.front().id);
        back = gui::waitFor("the restored window", restored, 3000);
    }
    ASSERT_TRUE(back) << "activation did not restore window " << windows.front().id;
    gui::settle(1000);
    gui::saveScreenshot("activated");

    // Minimised again, a second start of the program (a launcher, the dash) brings it back too.
    xprobe::requestClose(window.id);
    ASSERT_TRUE(gui::waitFor("the window minimised", [&] {
        auto again = xprobe::windowsOf(kClass, "Horalux Desktop");
        return !again.empty() && minimised(again.front());
    }));
    const int first = pid_;
    pid_ = -1;
    startAgainst(demo_.address(), "demo", "demo");
    EXPECT_EQ(exitStatus(), 0) << "the second start did not hand over";
    pid_ = first;
    ASSERT_TRUE(gui::waitFor("the window restored by a second start", restored, 15000));
    gui::settle(1000);
    gui::saveScreenshot("restored-by-second-start");
    const wxRect area = publishedWorkArea();
    EXPECT_TRUE(area.Contains(wxRect(window.x, window.y, window.width, window.height)));
    EXPECT_GT(window.x + window.width, area.GetRight() - 40) << "not at the right edge";
    EXPECT_GT(window.y + window.height, area.GetBottom() - 40) << "not at the bottom edge";

    // Closing it minimises it again; the session's end ends the program.
    xprobe::requestClose(window.id);
    ASSERT_TRUE(gui::waitFor("the window minimised", [&] {
        auto again = xprobe::windowsOf(kClass, "Horalux Desktop");
        return !again.empty() && minimised(again.front());
    }));
    EXPECT_TRUE(running());
    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    EXPECT_EQ(exitStatus(), 0);
}

} // namespace
