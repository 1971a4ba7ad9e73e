// The main window's periodic jobs with a test clock and a fake window: which job runs when, the
// delays the timers are started again with, and the daily reminder (once a day, only when today's
// date is shown without hours).
#include "mainwindow/PeriodicChecks.h"

#include "config/ValueTable.h"
#include "support/ShippedTexts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Monotonic time stays 0; only the wall clock moves, set by set().
class TestClock : public Clock {
public:
    std::uint64_t monotonicMs() const override { return 0; }
    std::time_t now() const override { return now_; }
    // Local time.
    void set(int year, int month, int day, int hour, int minute, int second) {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_sec = second;
        // A tm_isdst of -1 lets mktime decide daylight saving, so 2026,12,17 becomes tm_year 126,
        // tm_mon 11 in local time.
        local.tm_isdst = -1;
        now_ = std::mktime(&local);
    }

private:
    std::time_t now_ = 0;
};

// The defaults, today shown and no hours, meet every condition of the reminder.
class FakePanel : public WeekPanelQuestions {
public:
    bool isSelectedDateToday() const override { return showsToday; }
    bool hasHoursToday() const override { return hoursToday; }
    bool showsToday = true;
    bool hoursToday = false;
};

class FakeWindow : public PeriodicHost {
public:
    // Outside hours mode there is no week panel, which is how the checks see the settings panel.
    const WeekPanelQuestions* weekPanel() const override { return hoursMode ? &panel : nullptr; }
    void checkWeekStates() override { ++weekStateChecks; }
    void checkForUpdates() override { ++updateChecks; }
    void showNotice(const std::string& title, const std::string& message,
                    const std::string& goUrl) override {
        // Each notice is stored as title|message|go address; a reminder's go address is empty, so
        // its entry ends in "|".
        notices.push_back(title + "|" + message + "|" + goUrl);
    }
    bool hoursMode = true;
    FakePanel panel;
    int weekStateChecks = 0;
    int updateChecks = 0;
    std::vector<std::string> notices;
};

class PeriodicChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hltest::useShippedEnglishTexts());
        // As start-up publishes them: the defaults, with both popups switched on.
        values.setInt("weekOverviewPopups", 1);
        values.setInt("hourSubmittingPopups", 1);
        values.setInt("automaticUpdates", 1);
        values.setInt("hourSubmittingHour", 16);
        values.setInt("hourSubmittingMinute", 45);
        // The clock starts in the reminder minute, so a single reminder run shows one notice.
        clock.set(2026, 12, 17, 16, 45, 0);
    }
    // Runs the reminder timer at the given local time of 2026-12-17.
    void remindAt(int hour, int minute, int second, int day = 17) {
        clock.set(2026, 12, day, hour, minute, second);
        // Every run of the reminder timer asks to be started again after 59 s, whether or not a
        // notice was shown.
        EXPECT_EQ(checks.onTimer(kReminderTimerId), 59000);
    }

    ValueTable values;
    TestClock clock;
    FakeWindow window;
    // Declared last because members are built in declaration order: the window, table and clock it
    // refers to exist first.
    PeriodicChecks checks{window, values, hltest::shippedEnglishTexts(), clock};
};

TEST_F(PeriodicChecksTest, TimersStartAndRestartWithTheirDelays) {
    EXPECT_EQ(checks.firstDelayMs(kWeekStateTimerId), 120000);
    EXPECT_EQ(checks.firstDelayMs(kReminderTimerId), 20000);
    EXPECT_EQ(checks.firstDelayMs(kUpdateTimerId), 60000);
    // An unknown timer id gets a first delay of 0.
    EXPECT_EQ(checks.firstDelayMs(1), 0);
    EXPECT_EQ(checks.onTimer(kWeekStateTimerId), 900000);
    EXPECT_EQ(checks.onTimer(kReminderTimerId), 59000);
    EXPECT_EQ(checks.onTimer(kUpdateTimerId), 28800000);
    // Each job ran once here: week states and updates once each, the reminder once at 16:45:00.
    EXPECT_EQ(checks.onTimer(11004), 0) << "another id is not started again";
    EXPECT_EQ(window.weekStateChecks, 1);
    EXPECT_EQ(window.updateChecks, 1);
    EXPECT_EQ(window.notices.size(), 1u);
}

TEST_F(PeriodicChecksTest, ADivisorRunsTheWholeScheduleFaster) {
    // Each delay is divided by the divisor: 120000 / 1000 = 120, 59000 / 1000 = 59, 28800000 /
    // 1000 = 28800.
    PeriodicChecks fast(window, values, hltest::shippedEnglishTexts(), clock, 1000);
    EXPECT_EQ(fast.firstDelayMs(kWeekStateTimerId), 120);
    EXPECT_EQ(fast.firstDelayMs(kReminderTimerId), 20);
    EXPECT_EQ(fast.onTimer(kWeekStateTimerId), 900);
    EXPECT_EQ(fast.onTimer(kReminderTimerId), 59);
    EXPECT_EQ(fast.onTimer(kUpdateTimerId), 28800);
    EXPECT_EQ(fast.onTimer(11004), 0);
    // Never a delay of 0, which would stop the timer; a divisor below 1 counts as 1.
    const Translations& texts = hltest::shippedEnglishTexts();
    // 20000 / 100000000 rounds down to 0, which is raised to 1.
    EXPECT_EQ(
        PeriodicChecks(window, values, texts, clock, 100000000).firstDelayMs(kReminderTimerId), 1);
    // A divisor of 0 counts as 1 and leaves 20000 as it is.
    EXPECT_EQ(PeriodicChecks(window, values, texts, clock, 0).firstDelayMs(kReminderTimerId),
              20000);
}

struct JobCase {
    const char* name;
    bool hoursMode;
    int weekOverviewPopups; // -1: not in the table
    int automaticUpdates;   // -1: not in the table
    int weekStateChecks;
    int updateChecks;
};

// Names the case in gtest's failure output.
std::ostream& operator<<(std::ostream& out, const JobCase& c) {
    return out << c.name;
}

class PeriodicJobs : public PeriodicChecksTest, public ::testing::WithParamInterface<JobCase> {};

TEST_P(PeriodicJobs, RunWhenSwitchedOnAndTheWeekStatesOnlyInHoursMode) {
    const JobCase& c = GetParam();
    // A table of its own, so the -1 rows can leave a key out entirely.
    ValueTable table;
    if (c.weekOverviewPopups >= 0) {
        table.setInt("weekOverviewPopups", c.weekOverviewPopups);
    }
    if (c.automaticUpdates >= 0) {
        table.setInt("automaticUpdates", c.automaticUpdates);
    }
    window.hoursMode = c.hoursMode;
    PeriodicChecks jobs(window, table, hltest::shippedEnglishTexts(), clock);
    // Both timers restart with their full periods whether or not their jobs ran.
    EXPECT_EQ(jobs.onTimer(kWeekStateTimerId), 900000);
    EXPECT_EQ(jobs.onTimer(kUpdateTimerId), 28800000);
    EXPECT_EQ(window.weekStateChecks, c.weekStateChecks);
    EXPECT_EQ(window.updateChecks, c.updateChecks);
}

// Only the value 1 switches a job on; 0, 2 and a missing key all leave it off, and the week states
// also need hours mode.
INSTANTIATE_TEST_SUITE_P(Cases, PeriodicJobs,
                         ::testing::Values(JobCase{"BothOnInHoursMode", true, 1, 1, 1, 1},
                                           JobCase{"BothOnInSettingsMode", false, 1, 1, 0, 1},
                                           JobCase{"BothOff", true, 0, 0, 0, 0},
                                           JobCase{"OtherValuesAreOff", true, 2, 2, 0, 0},
                                           JobCase{"MissingValuesAreOff", true, -1, -1, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

// One reminder run: the mode, the setting's value, the local time on 2026-12-17 and what the week
// panel shows.
struct ReminderCase {
    const char* name;
    bool hoursMode;
    int popups;
    int hour, minute, second;
    bool showsToday;
    bool hoursToday;
    bool reminded;
};

std::ostream& operator<<(std::ostream& out, const ReminderCase& c) {
    return out << c.name;
}

class Reminder : public PeriodicChecksTest, public ::testing::WithParamInterface<ReminderCase> {};

TEST_P(Reminder, ShowsInTheReminderMinuteWhenTodayHasNoHours) {
    const ReminderCase& c = GetParam();
    window.hoursMode = c.hoursMode;
    values.setInt("hourSubmittingPopups", c.popups);
    window.panel.showsToday = c.showsToday;
    window.panel.hoursToday = c.hoursToday;
    remindAt(c.hour, c.minute, c.second);
    ASSERT_EQ(window.notices.size(), c.reminded ? 1u : 0u);
    if (c.reminded) {
        EXPECT_EQ(window.notices[0], "Horalux - Hour registration|You have not registered any "
                                     "hours for today yet. Don't forget to enter them!|");
    }
}

// The whole minute 16:45:00 to 16:45:59 counts, and no other; hours entered today, another date
// shown, the settings panel or the setting at 0 each stop the reminder.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reminder,
    ::testing::Values(ReminderCase{"AtTheMinute", true, 1, 16, 45, 0, true, false, true},
                      ReminderCase{"LastSecondOfTheMinute", true, 1, 16, 45, 59, true, false, true},
                      ReminderCase{"MinuteBefore", true, 1, 16, 44, 59, true, false, false},
                      ReminderCase{"MinuteAfter", true, 1, 16, 46, 0, true, false, false},
                      ReminderCase{"OtherHour", true, 1, 15, 45, 0, true, false, false},
                      ReminderCase{"HoursWrittenToday", true, 1, 16, 45, 0, true, true, false},
                      ReminderCase{"AnotherDayShown", true, 1, 16, 45, 0, false, false, false},
                      ReminderCase{"SettingsPanelShown", false, 1, 16, 45, 0, true, false, false},
                      ReminderCase{"SwitchedOff", true, 0, 16, 45, 0, true, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// The second run in the same minute shows nothing because today's reminder was already shown; on
// the 18th it shows again.
TEST_F(PeriodicChecksTest, RemindsAtMostOnceADay) {
    // Runs 59 seconds apart, the first in the first second of the minute: both fall into it.
    remindAt(16, 45, 0);
    remindAt(16, 45, 59);
    EXPECT_EQ(window.notices.size(), 1u);
    remindAt(16, 45, 30, 18);
    EXPECT_EQ(window.notices.size(), 2u) << "again the next day";
}

// A run that skipped the reminder because another date was shown does not use up the day's
// reminder.
TEST_F(PeriodicChecksTest, AReminderNotShownStillComesLaterInTheMinute) {
    window.panel.showsToday = false;
    remindAt(16, 45, 1);
    window.panel.showsToday = true; // the user went back to today
    remindAt(16, 45, 59);
    EXPECT_EQ(window.notices.size(), 1u);
}

// The reminder time is read from the table at each run: at 9 and 5 the run at 16:45 stays quiet
// and 9:05:10 shows the notice.
TEST_F(PeriodicChecksTest, FollowsAChangedReminderTime) {
    values.setInt("hourSubmittingHour", 9);
    values.setInt("hourSubmittingMinute", 5);
    remindAt(16, 45, 0);
    EXPECT_TRUE(window.notices.empty());
    remindAt(9, 5, 10);
    EXPECT_EQ(window.notices.size(), 1u);
}

} // namespace
