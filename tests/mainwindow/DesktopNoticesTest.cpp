// The program's notices through the desktop's notification service, on a private session bus
// with a service of our own that records what it is sent and invokes actions as a user's click
// does: the setting sends them there (X11 keeps balloons otherwise), with the balloon's title
// and message and actions that do what the balloon's clicks do.
#include "MainWindowFixture.h"

#include "config/ValueTable.h"
#include "harness/GuiHarness.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/Notices.h"
#include "mainwindow/TaskbarBaloon.h"
#include "support/DesktopBus.h"

#include <wx/weakref.h>

namespace {

using Actions = std::vector<std::pair<std::string, std::string>>;

class DesktopNoticesTest : public mwtest::MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(hltest::sharedSessionBus().ok());
        ASSERT_TRUE(server_.ok());
        ASSERT_FALSE(runsOnWayland());
        gui::waitFor("the main window on the screen", [&] { return frame_->IsShownOnScreen(); });
    }
    ~DesktopNoticesTest() override {
        table_.setInt("nativeNotices", 0);
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* balloon = dynamic_cast<TaskbarBaloon*>(window)) {
                balloon->Destroy();
            }
        }
        if (frame_) {
            gui::destroyAndWait(frame_.get());
        }
    }

    static int balloons() {
        int count = 0;
        for (wxWindow* window : wxTopLevelWindows) {
            if (dynamic_cast<TaskbarBaloon*>(window) != nullptr && !window->IsBeingDeleted()) {
                ++count;
            }
        }
        return count;
    }

    hltest::SeenNotice lastNotice(std::size_t count) {
        gui::waitFor("the service to get " + std::to_string(count) + " notices",
                     [&] { return server_.notices().size() >= count; });
        return server_.notices().empty() ? hltest::SeenNotice{} : server_.notices().back();
    }

    hltest::TestNotificationServer server_;
    wxWeakRef<MainFrame> frame_ =
        new MainFrame(context_, "Horalux", PanelKind::Settings, placeholderPanels());
};

TEST_F(DesktopNoticesTest, OnX11TheBalloonStaysUnlessTheSettingAsks) {
    frame_->showNotice("Horalux - Hour registration", "No hours", "");
    EXPECT_EQ(balloons(), 1);
    gui::settle(200);
    EXPECT_TRUE(server_.notices().empty());
}

TEST_F(DesktopNoticesTest, TheReminderArrivesAndItsActionBringsUpTheWeekPanel) {
    table_.setInt("nativeNotices", 1);
    frame_->Close(); // in the tray, showing the Settings panel
    gui::pump();
    ASSERT_FALSE(frame_->IsShown());
    const std::string message =
        "You have not registered any hours for today yet. Don't forget to enter them!";
    frame_->showNotice("Horalux - Hour registration", message, "");
    const hltest::SeenNotice notice = lastNotice(1);
    EXPECT_EQ(balloons(), 0);
    EXPECT_EQ(notice.appName, "Horalux Desktop");
    EXPECT_EQ(notice.title, "Horalux - Hour registration");
    EXPECT_EQ(notice.body, message);
    EXPECT_EQ(notice.actions, (Actions{{"default", "Open Horalux"}}));
    EXPECT_NE(notice.icon.find("/Data/Graphics/hl.png"), std::string::npos) << notice.icon;
    EXPECT_EQ(notice.icon.front(), '/');

    ASSERT_TRUE(server_.invoke(notice.id, "default"));
    ASSERT_TRUE(gui::waitFor("the week panel shown", [&] { return frame_->IsShown(); }));
    EXPECT_EQ(frame_->mode(), PanelKind::Hours);
}

TEST_F(DesktopNoticesTest, AWeekNoticeCarriesTheGoActionWhichOpensTheWeekOverviews) {
    table_.setInt("nativeNotices", 1);
    frame_->Close();
    gui::pump();
    const std::string overviews =
        std::string(kServer) + "main.php?path=urenmanagement/weekoverzichten";
    for (int i = 0; i < 2; ++i) {
        frame_->showNotice("Horalux - Week overviews",
                           "Employee 'Jan Jansen' has submitted the week overview.", overviews);
    }
    const hltest::SeenNotice notice = lastNotice(2);
    const std::uint32_t first = server_.notices()[0].id;
    EXPECT_EQ(notice.title, "Horalux - Week overviews");
    EXPECT_EQ(notice.body, "Employee 'Jan Jansen' has submitted the week overview.");
    EXPECT_EQ(notice.actions, (Actions{{"default", "Open Horalux"}, {"go", "Week overviews"}}));

    // The text of a week notice does nothing, as on the balloon; go opens the week overviews.
    // (The service closes a notice once one of its actions is invoked.)
    ASSERT_TRUE(server_.invoke(first, "default"));
    gui::settle(300);
    EXPECT_FALSE(frame_->IsShown());
    ASSERT_TRUE(server_.invoke(notice.id, "go"));
    EXPECT_EQ(opened(1), std::vector<std::string>{overviews});
    EXPECT_FALSE(frame_->IsShown());
}

} // namespace
