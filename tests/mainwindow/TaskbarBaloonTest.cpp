// Balloons in a real X server: where they appear, their colours, their life, and what clicks on
// their text, go image and close image do.
#include "MainWindowFixture.h"

#include "config/ValueTable.h"
#include "harness/GuiHarness.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/Notices.h"
#include "mainwindow/TaskbarBaloon.h"
#include "mainwindow/TaskbarIcon.h"
#include "support/XWindows.h"

#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

namespace {

using gui::Rgb;

// Each test starts with a main window in Settings mode, which shows itself; balloons are popped up
// over it and followed through a weak reference.
class TaskbarBaloonTest : public mwtest::MainWindowTest {
protected:
    TaskbarBaloonTest() {
        // Balloons are placed and clicked only after the main window is actually on the screen.
        gui::waitFor("the main window on the screen", [&] { return frame_->IsShownOnScreen(); });
    }
    ~TaskbarBaloonTest() override {
        // The balloon goes first, while its owner still exists.
        if (balloon_) {
            gui::destroyAndWait(balloon_.get());
        }
        if (frame_) {
            gui::destroyAndWait(frame_.get());
        }
    }

    TaskbarBaloon* popUp(int hasGo, int lifeMs = 60000) {
        // hasGo is passed as an int; only 1 gives the clicks of a week notice, with the go image.
        balloon_ = TaskbarBaloon::popUp(
            hasGo, "Horalux - Hour registration",
            "You have not registered any hours for today yet. Don't forget to enter them!",
            noticeClicks(MainWindowRef(frame_.get()), table_, hasGo == 1), lifeMs);
        gui::waitFor("the balloon painted", [&] {
            // The balloon's border is at least two pixels wide, so pixel 1,1 is border once the
            // balloon has been painted.
            return balloon_ && balloon_->IsShownOnScreen() &&
                   gui::pixelAt(gui::grabClientArea(balloon_.get()), 1, 1) ==
                       gui::rgbOf(TaskbarBaloon::kBorder);
        });
        return balloon_.get();
    }

    wxWeakRef<MainFrame> frame_ =
        new MainFrame(context_, "Horalux", PanelKind::Settings, placeholderPanels());
    wxWeakRef<TaskbarBaloon> balloon_;
};

TEST_F(TaskbarBaloonTest, SitsAtTheCornerInOrangeWithItsBorder) {
    frame_->Close(); // hidden to the tray
    TaskbarBaloon* balloon = popUp(0);
    const wxRect area = balloonArea();
    // Two pixels from the right and bottom of the balloon area: with an area of 1280 x 1000 the
    // balloon sits at 898,938.
    EXPECT_EQ(balloon->GetScreenRect(),
              wxRect(area.GetRight() + 1 - 2 - 380, area.GetBottom() + 1 - 2 - 60, 380, 60));
    // Never over the tray bar, also where no window manager publishes a work area.
    for (const xprobe::XWindow& bar : xprobe::viewableWindows("trayer")) {
        EXPECT_FALSE(
            balloon->GetScreenRect().Intersects(wxRect(bar.x, bar.y, bar.width, bar.height)))
            << "tray bar at " << bar.x << "," << bar.y << " " << bar.width << "x" << bar.height;
    }
    EXPECT_TRUE(balloon->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(balloon->HasFlag(wxFRAME_NO_TASKBAR));
    EXPECT_TRUE(balloon->HasFlag(wxBORDER_NONE));

    const wxImage pixels = gui::grabClientArea(balloon);
    gui::saveImage("reminder-balloon", pixels);
    gui::saveScreenshot("reminder-balloon-on-screen");
    const Rgb border = gui::rgbOf(TaskbarBaloon::kBorder);
    EXPECT_EQ(border, (Rgb{255, 153, 51}));
    EXPECT_EQ(gui::rgbOf(TaskbarBaloon::kBackground), (Rgb{255, 188, 92}));
    // Points on the second column and row are border colour too, so the border is two pixels wide.
    for (wxPoint p : {wxPoint(0, 0), wxPoint(1, 30), wxPoint(379, 59), wxPoint(200, 58)}) {
        EXPECT_EQ(gui::pixelAt(pixels, p.x, p.y), border) << p.x << "," << p.y;
    }
    EXPECT_EQ(gui::pixelAt(pixels, 250, 50), gui::rgbOf(TaskbarBaloon::kBackground));
    EXPECT_EQ(balloon->closeImage()->GetPosition(), wxPoint(360, 3));
    // A reminder, hasGo 0, has no go image.
    EXPECT_EQ(balloon->goImage(), nullptr);
    // The texts show whole: the bold title and the message, wrapped within the balloon.
    const wxRect title = balloon->titleText()->GetRect();
    EXPECT_EQ(title.GetPosition(), wxPoint(5, 5));
    EXPECT_GE(title.GetWidth(), balloon->titleText()->GetBestSize().x);
    const wxRect message = balloon->messageText()->GetRect();
    EXPECT_EQ(message.GetPosition(), wxPoint(5, 25));
    EXPECT_LE(message.GetRight(), 380 - TaskbarBaloon::kTextRightMargin);
    EXPECT_LE(message.GetBottom(), 59);
}

TEST_F(TaskbarBaloonTest, ClosesItselfAfterItsLife) {
    popUp(0, 400);
    EXPECT_TRUE(balloon_);
    EXPECT_TRUE(gui::waitFor("the balloon to close", [&] { return !balloon_; }));
    // The life ran out without a click: no Hours panel was shown.
    EXPECT_FALSE(frame_->IsShown() && frame_->mode() == PanelKind::Hours); // nothing else happened
}

TEST_F(TaskbarBaloonTest, TextClickShowsTheWeekPanel) {
    frame_->Close();
    TaskbarBaloon* balloon = popUp(0);
    gui::clickOn(balloon->messageText());
    ASSERT_TRUE(gui::waitFor("the balloon closed", [&] { return !balloon_; }));
    EXPECT_EQ(frame_->mode(), PanelKind::Hours);
    EXPECT_TRUE(frame_->IsShown());
    const wxRect area = workArea();
    // The click switched to the Hours panel and showed the window with its bottom-right at the
    // work area's corner.
    EXPECT_EQ(mwtest::bottomRight(frame_.get()),
              wxPoint(area.GetRight() + 1, area.GetBottom() + 1));
}

TEST_F(TaskbarBaloonTest, WeekNoticeOpensTheWeekOverviewsOnlyFromItsGoImage) {
    TaskbarBaloon* balloon = popUp(1);
    ASSERT_NE(balloon->goImage(), nullptr);
    const wxSize go = balloon->goImage()->GetSize();
    // The go image sits 4 pixels in from the right and bottom edges.
    EXPECT_EQ(balloon->goImage()->GetPosition(), wxPoint(380 - go.x - 4, 60 - go.y - 4));
    gui::saveImage("week-notice-balloon", gui::grabClientArea(balloon));

    // The text does nothing on a notice.
    gui::clickOn(balloon->titleText());
    // A click on the balloon's background, away from its texts and images.
    gui::clickOn(balloon, wxPoint(200, 50));
    gui::settle();
    ASSERT_TRUE(balloon_);
    // Neither click closed the balloon nor switched the main window's panel.
    EXPECT_EQ(frame_->mode(), PanelKind::Settings);

    gui::clickOn(balloon->goImage());
    ASSERT_TRUE(gui::waitFor("the balloon closed", [&] { return !balloon_; }));
    // The go image opens the week overviews below the server, then closes the balloon.
    EXPECT_EQ(opened(1), std::vector<std::string>{std::string(kServer) +
                                                  "main.php?path=urenmanagement/weekoverzichten"});
}

TEST_F(TaskbarBaloonTest, CloseImageOnlyCloses) {
    frame_->Close();
    TaskbarBaloon* balloon = popUp(0);
    gui::clickOn(balloon->closeImage());
    ASSERT_TRUE(gui::waitFor("the balloon closed", [&] { return !balloon_; }));
    // The window stays hidden and keeps its Settings panel.
    EXPECT_FALSE(frame_->IsShown());
    EXPECT_EQ(frame_->mode(), PanelKind::Settings);
}

TEST_F(TaskbarBaloonTest, ExitWithABalloonOpenLeavesTheBalloonToItsLife) {
    TaskbarBaloon* balloon = popUp(0, 1500);
    wxCommandEvent exit(wxEVT_MENU, TaskbarIcon::kExitItem);
    frame_->taskbarIcon()->ProcessEvent(exit);
    ASSERT_TRUE(gui::waitFor("the main window gone", [&] { return !frame_; }));
    ASSERT_TRUE(balloon_);
    // Its owner is gone: a click on its text only closes it.
    gui::clickOn(balloon->messageText());
    EXPECT_TRUE(gui::waitFor("the balloon closed", [&] { return !balloon_; }));
}

TEST_F(TaskbarBaloonTest, AnOrphanedBalloonEndsWithItsLife) {
    // An 800 ms life, outlasting the main window, which goes at once on exit.
    popUp(0, 800);
    wxCommandEvent exit(wxEVT_MENU, TaskbarIcon::kExitItem);
    frame_->taskbarIcon()->ProcessEvent(exit);
    ASSERT_TRUE(gui::waitFor("the main window gone", [&] { return !frame_; }));
    EXPECT_TRUE(balloon_);
    EXPECT_TRUE(gui::waitFor("the balloon closed", [&] { return !balloon_; }));
}

} // namespace
