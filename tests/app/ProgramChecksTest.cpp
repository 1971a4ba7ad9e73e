// The periodic jobs of the whole program, watched from outside: the test build of HoraluxDesktop
// (app/TestHooks.h: its clock set to a chosen moment, its schedule run faster, every notice also
// written to a log) against the demo service seeded for Thursday 2026-12-17. The daily reminder
// comes when nothing is written on today's date, also when other days of the week have hours,
// and only once; it does not come when today has hours. The manager's week-state check is silent
// at first, then names the employee of one submission and sums up three.
#include "ProgramFixture.h"

#include "harness/GuiHarness.h"
#include "support/DemoService.h"
#include "support/DemoWeeks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using programtest::findTrayIcon;
using programtest::kClass;
using xprobe::XWindow;

namespace {

// The balloons' windows have no caption; the toolkit's frame title is all they carry.
const char* const kBalloonTitle = "no title";

class ProgramChecks : public programtest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(demo_.ok()) << demo_.log();
        install();
        home_.set("HORALUX_TEST_NOTICE_LOG", noticeLog_);
    }

    // Starts the program as `user` with these settings (lines of the per-user store) and waits
    // for its tray icon.
    void startAs(const std::string& user, const std::string& settings) {
        ScratchHome::writeFile(home_.perUserFile(), "[Horalux]\n" + settings);
        startAgainst(demo_.address(), user, user);
        XWindow icon;
        ASSERT_TRUE(gui::waitFor(
            "the tray icon", [&] { return findTrayIcon(icon); }, 60000));
    }

    // The notices shown so far, one "title<TAB>message<TAB>go address" each.
    std::vector<std::string> notices() const {
        std::vector<std::string> lines;
        std::istringstream in(hltest::readFile(noticeLog_));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    static int balloonsShown() {
        int count = 0;
        for (const XWindow& window : xprobe::viewableWindows(kClass, kBalloonTitle)) {
            count += window.title == kBalloonTitle ? 1 : 0;
        }
        return count;
    }

    hltest::DemoService demo_;
    std::string noticeLog_ = home_.root() + "/notices.log";
};

const char* const kReminderSettings = "hourSubmittingPopups=1\nhourSubmittingHour=17\n"
                                      "hourSubmittingMinute=0\nautomaticUpdates=0\n";

// The reminder's timer runs every 59 s / 20 = 2.95 s: in 12 s the minute 17:00 sees four runs.
constexpr int kReminderRunsMs = 12000;

TEST_F(ProgramChecks, RemindsOnceWhenTodayHasNoHoursThoughTheWeekHas) {
    // Friday: demo wrote hours on Monday to Thursday of this week, none today.
    home_.set("HORALUX_TEST_NOW", "2026-12-18 16:59:58");
    home_.set("HORALUX_TEST_DELAY_DIVISOR", "20");
    startAs("demo", kReminderSettings);

    ASSERT_TRUE(gui::waitFor("the reminder", [&] { return !notices().empty(); }));
    ASSERT_TRUE(gui::waitFor("the reminder's balloon", [&] { return balloonsShown() == 1; }));
    gui::settle(500);
    gui::saveScreenshot("reminder");
    EXPECT_EQ(notices().front(), "Horalux - Hour registration\tYou have not registered any hours "
                                 "for today yet. Don't forget to enter them!\t");

    gui::settle(kReminderRunsMs); // the balloon lives 20 s: a second one would show beside it
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_EQ(balloonsShown(), 1);
    EXPECT_TRUE(running());
}

TEST_F(ProgramChecks, NoReminderWhenTodayHasHours) {
    // Thursday: demo wrote 7 hours today.
    home_.set("HORALUX_TEST_NOW", "2026-12-17 16:59:58");
    home_.set("HORALUX_TEST_DELAY_DIVISOR", "20");
    startAs("demo", kReminderSettings);

    gui::settle(kReminderRunsMs);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(balloonsShown(), 0);
    EXPECT_TRUE(running());
}

TEST_F(ProgramChecks, TheManagerHearsOfOneSubmissionByNameAndOfThreeInASummary) {
    // The week-state check first after 1.2 s, then every 9 s.
    home_.set("HORALUX_TEST_DELAY_DIVISOR", "100");
    startAs("manager", "weekOverviewPopups=1\nautomaticUpdates=0\n");
    const std::string file = home_.root() + "/data/Horalux/weekstates.txt";
    ASSERT_TRUE(gui::waitFor("the first check", [&] { return std::filesystem::exists(file); }));
    EXPECT_TRUE(notices().empty()) << "the first check is silent";

    ASSERT_EQ(hltest::setDemoWeek(demo_.address(), "jan", 2, "2026-12-14", "R"), CallResult::Ok);
    ASSERT_TRUE(gui::waitFor("the notice of jan's week", [&] { return !notices().empty(); }));
    ASSERT_TRUE(gui::waitFor("its balloon", [&] { return balloonsShown() == 1; }));
    gui::settle(500);
    gui::saveScreenshot("one-submission");
    EXPECT_EQ(notices().front(),
              "Horalux - Week overviews\tEmployee 'Jan Jansen' has submitted or changed the week "
              "overview for the week of 2026-12-14.\t" +
                  demo_.address() + "main.php?path=urenmanagement/weekoverzichten");

    ASSERT_EQ(hltest::setDemoWeek(demo_.address(), "demo", 1, "2026-12-14", "R"), CallResult::Ok);
    ASSERT_EQ(hltest::setDemoWeek(demo_.address(), "demo", 1, "2026-11-16", "R"), CallResult::Ok);
    ASSERT_EQ(hltest::setDemoWeek(demo_.address(), "jan", 2, "2026-11-30", "R"), CallResult::Ok);
    ASSERT_TRUE(gui::waitFor("the summary", [&] { return notices().size() >= 2; }));
    gui::settle(500);
    gui::saveScreenshot("three-submissions");
    EXPECT_EQ(notices().back(), "Horalux - Week overviews\tSeveral of your employees have "
                                "submitted or changed their week overviews.\t" +
                                    demo_.address() +
                                    "main.php?path=urenmanagement/weekoverzichten");
    gui::settle(10000); // one more check: nothing new
    EXPECT_EQ(notices().size(), 2u);
}

} // namespace
