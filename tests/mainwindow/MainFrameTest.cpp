// The main window and its tray icon in a real X server with a tray host: start in the tray,
// close hides, the menu's items, the timers and their jobs (the reminder's balloon included), the
// published sizes.
#include "MainWindowFixture.h"

#include "config/ValueTable.h"
#include "harness/GuiHarness.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/TaskbarBaloon.h"
#include "mainwindow/TaskbarIcon.h"
#include "ui/BasePanel.h"

#include <wx/filename.h>
#include <wx/weakref.h>

namespace {

using mwtest::bottomRight;

// A week panel as the daily reminder sees it: it shows today, with or without hours.
class FakeWeekPanel : public BasePanel, public WeekPanelQuestions {
public:
    FakeWeekPanel(BaseFrame& frame, int width, int height, const bool& hoursToday)
        : BasePanel(&frame, width, height), hoursToday_(hoursToday) {}
    bool isSelectedDateToday() const override { return true; }
    bool hasHoursToday() const override { return hoursToday_; }

private:
    const bool& hoursToday_;
};

// Always 16:45 on 2026-12-17, local time.
class FixedClock : public Clock {
public:
    std::uint64_t monotonicMs() const override { return 0; }
    std::time_t now() const override {
        std::tm local{};
        local.tm_year = 126;
        local.tm_mon = 11;
        local.tm_mday = 17;
        local.tm_hour = 16;
        local.tm_min = 45;
        local.tm_isdst = -1;
        return std::mktime(&local);
    }
};

int balloonCount() {
    int count = 0;
    for (wxWindow* window : wxTopLevelWindows) {
        if (dynamic_cast<TaskbarBaloon*>(window) != nullptr && !window->IsBeingDeleted()) {
            ++count;
        }
    }
    return count;
}

class MainFrameTest : public mwtest::MainWindowTest {
protected:
    ~MainFrameTest() override {
        if (frame_) {
            gui::destroyAndWait(frame_.get());
        }
    }

    MainFrame* make(PanelKind mode, PeriodicSetup periodic = {},
                    PanelFactory panels = placeholderPanels()) {
        frame_ = new MainFrame(context_, "Horalux", mode, std::move(panels), std::move(periodic));
        return frame_.get();
    }

    // Chooses an item of the tray menu as a click on it does.
    void choose(int item) {
        wxCommandEvent event(wxEVT_MENU, item);
        frame_->taskbarIcon()->ProcessEvent(event);
        gui::pump();
    }

    bool atCorner() {
        const wxRect area = workArea();
        return bottomRight(frame_.get()) == wxPoint(area.GetRight() + 1, area.GetBottom() + 1);
    }

    wxWeakRef<MainFrame> frame_;
};

TEST_F(MainFrameTest, HoursModeStartsInTheTrayAndPublishesItsSizes) {
    MainFrame* frame = make(PanelKind::Hours);
    frame->setSubtitle("demo");
    gui::pump();

    EXPECT_FALSE(frame->IsShown());
    ASSERT_TRUE(frame->trayAvailable());
    EXPECT_TRUE(frame->taskbarIcon()->IsIconInstalled());
    EXPECT_EQ(frame->taskbarIcon()->tooltip(), "Horalux Desktop");
    EXPECT_EQ(frame->GetTitle(), "Horalux Desktop - demo");
    EXPECT_EQ(frame->mode(), PanelKind::Hours);
    ASSERT_NE(frame->panel(), nullptr);

    int width = 0, height = 0, bar = 0;
    table_.getInt("size_mf_width", width);
    table_.getInt("size_mf_height", height);
    table_.getInt("size_mf_barheight", bar);
    EXPECT_EQ(wxSize(width, height), frame->GetClientSize());
    EXPECT_EQ(bar, 46);
    EXPECT_EQ(frame->GetMinSize(), wxSize(380, 300));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));

    // The timers' first runs: week states after 2 minutes, reminder after 20 s, updates 1 min.
    const std::pair<int, int> firstRuns[] = {
        {kWeekStateTimerId, 120000}, {kReminderTimerId, 20000}, {kUpdateTimerId, 60000}};
    for (const auto& [id, ms] : firstRuns) {
        EXPECT_TRUE(frame->timer(id).IsRunning()) << id;
        EXPECT_TRUE(frame->timer(id).IsOneShot()) << id;
        EXPECT_EQ(frame->timer(id).GetInterval(), ms) << id;
    }
}

TEST_F(MainFrameTest, CloseHidesToTheTrayAndOpenShowsAtTheCorner) {
    MainFrame* frame = make(PanelKind::Hours);
    choose(TaskbarIcon::kOpenItem);
    ASSERT_TRUE(gui::waitFor("the window shown", [&] { return frame->IsShown(); }));
    frame->setSubtitle("demo");
    gui::settle(300);
    EXPECT_TRUE(atCorner()) << bottomRight(frame).x << "," << bottomRight(frame).y;
    gui::saveScreenshot("opened-from-tray");

    EXPECT_FALSE(frame->Close()); // vetoed: the program keeps running
    gui::pump();
    ASSERT_TRUE(frame_);
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Horalux Desktop");
    EXPECT_TRUE(frame->taskbarIcon()->IsIconInstalled());

    // Moved away and shown again: back at the corner.
    frame->Move(10, 10);
    choose(TaskbarIcon::kOpenItem);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(atCorner());
}

TEST_F(MainFrameTest, SettingsItemSwitchesToTheSettingsPanelOnlyOnce) {
    MainFrame* frame = make(PanelKind::Hours);
    BasePanel* hoursPanel = frame->panel();
    choose(TaskbarIcon::kSettingsItem);
    EXPECT_EQ(frame->mode(), PanelKind::Settings);
    EXPECT_NE(frame->panel(), hoursPanel);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(atCorner());
    gui::settle(200);
    gui::saveScreenshot("settings-item");

    // Already in settings mode, hidden: the item does nothing; open shows the Settings panel.
    frame->Close();
    BasePanel* settingsPanel = frame->panel();
    choose(TaskbarIcon::kSettingsItem);
    EXPECT_FALSE(frame->IsShown());
    EXPECT_EQ(frame->panel(), settingsPanel);
    choose(TaskbarIcon::kOpenItem);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->mode(), PanelKind::Settings);

    // A switch to the kind already shown still gives a fresh panel, filling the client area.
    frame->switchPanel(PanelKind::Settings);
    EXPECT_NE(frame->panel(), settingsPanel);
    EXPECT_EQ(frame->panel()->GetSize(), frame->GetClientSize());
}

TEST_F(MainFrameTest, SettingsModeShowsItselfAtTheCorner) {
    MainFrame* frame = make(PanelKind::Settings);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_TRUE(atCorner());
}

TEST_F(MainFrameTest, WebsiteHelpAndExit) {
    MainFrame* frame = make(PanelKind::Hours);
    // Each opening is waited for before the next: the browser commands run on their own and
    // could otherwise record out of order.
    choose(TaskbarIcon::kWebsiteItem);
    EXPECT_EQ(opened(1), std::vector<std::string>{kServer});
    table_.setInt("validLogin", 0);
    choose(TaskbarIcon::kWebsiteItem);
    EXPECT_EQ(opened(2).back(), "http://www.horalux.example/");
    choose(TaskbarIcon::kHelpItem);
    const std::string help = wxFileName(wxGetCwd(), "HoraluxHelp.html").GetFullPath().utf8_string();
    EXPECT_EQ(opened(3), (std::vector<std::string>{kServer, "http://www.horalux.example/", help}));

    // The icon goes at once; the window when the toolkit gets to its delayed destruction.
    wxCommandEvent exit(wxEVT_MENU, TaskbarIcon::kExitItem);
    frame->taskbarIcon()->ProcessEvent(exit);
    EXPECT_FALSE(frame->taskbarIcon()->IsIconInstalled());
    EXPECT_TRUE(gui::waitFor("the main window destroyed", [&] { return !frame_; }));
}

TEST_F(MainFrameTest, TimersRunTheirJobsInTheirModesAndRestart) {
    // Static: the window (and its timers) outlive the test body until the fixture destroys it.
    static int weekStates = 0, updates = 0;
    static const bool hoursToday = false;
    static const FixedClock clock;
    PeriodicSetup periodic;
    periodic.checkWeekStates = [](MainFrame&) { ++weekStates; };
    periodic.checkForUpdates = [](MainFrame&) { ++updates; };
    periodic.clock = &clock;
    // First runs after 12, 2 and 6 ms, then every 90 ms, 5 ms and 2.88 s.
    periodic.delayDivisor = 10000;
    PanelFactory panels = placeholderPanels();
    panels.hours = [](BaseFrame& frame, int width, int height) -> BasePanel* {
        return new FakeWeekPanel(frame, width, height, hoursToday);
    };
    ValueTable& table = table_;
    table.setInt("weekOverviewPopups", 1);
    table.setInt("hourSubmittingPopups", 1);
    table.setInt("hourSubmittingHour", 16);
    table.setInt("hourSubmittingMinute", 45);
    table.setInt("automaticUpdates", 1);
    MainFrame* frame = make(PanelKind::Hours, periodic, panels);
    ASSERT_NE(frame->weekPanel(), nullptr);

    // The reminder is due: one balloon, however often the reminder's timer runs in the minute.
    ASSERT_TRUE(gui::waitFor("each job twice", [&] { return weekStates >= 2 && updates >= 2; }));
    ASSERT_TRUE(gui::waitFor("the reminder's balloon", [&] { return balloonCount() == 1; }));
    gui::settle(300); // many more runs of the reminder's timer in the same minute
    EXPECT_EQ(balloonCount(), 1);
    gui::saveScreenshot("reminder-balloon");
    EXPECT_EQ(frame->timer(kWeekStateTimerId).GetInterval(), 90);
    EXPECT_EQ(frame->timer(kReminderTimerId).GetInterval(), 5);
    for (int id : {kWeekStateTimerId, kReminderTimerId, kUpdateTimerId}) {
        EXPECT_TRUE(frame->timer(id).IsRunning()) << id;
    }
    for (wxWindow* window : wxTopLevelWindows) {
        if (dynamic_cast<TaskbarBaloon*>(window) != nullptr) {
            window->Destroy();
        }
    }
    gui::pump();

    // Settings mode: only the update check runs; with its setting off, nothing does.
    frame->switchPanel(PanelKind::Settings);
    EXPECT_EQ(frame->weekPanel(), nullptr);
    weekStates = updates = 0;
    ASSERT_TRUE(gui::waitFor("an update check", [&] { return updates >= 1; }));
    table.setInt("automaticUpdates", 0);
    gui::settle(100);
    updates = 0;
    gui::settle(3000); // more than an update period
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(weekStates, 0);
    EXPECT_TRUE(frame->timer(kUpdateTimerId).IsRunning());
}

} // namespace
