// Project timers on a monotonic clock, the elapsed-time text, week states and texts, and the
// day change at midnight.
#include "hours/core/Calendar.h"
#include "hours/core/ProjectTimers.h"
#include "hours/core/WeekLogic.h"

#include "l10n/Format.h"
#include "support/ShippedTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ProjectTimers, RunByBookingId) {
    ProjectTimers timers;
    timers.start(5004, 1000, 1700000000);
    timers.start(5004, 9000, 1700000008); // a running timer keeps its start
    timers.start(5001, 2000, 1700000001);
    EXPECT_EQ(timers.size(), 2u);
    // The timer started at 1000, so at 61000 it reads 60000 ms; an id that was never started reads
    // 0 instead of failing.
    EXPECT_EQ(timers.elapsedMs(5004, 61000), 60000u);
    EXPECT_EQ(timers.elapsedMs(5009, 61000), 0u);
    timers.stop(5004);
    EXPECT_FALSE(timers.running(5004));
    EXPECT_TRUE(timers.running(5001));
}

TEST(ProjectTimers, ElapsedTextAndHours) {
    struct Case {
        std::uint64_t ms;
        const char* text;
        double hours;
    } cases[] = {
        {0, "00:00:00", 0},
        {59999, "00:00:59", 0.01},
        {(1 * 3600 + 20 * 60 + 30) * 1000ull, "01:20:30", 1.34},
        {(10 * 3600 + 5 * 60 + 7) * 1000ull, "10:05:07", 10.08},
        {(100 * 3600) * 1000ull, "100:00:00", 100},
        {35999, "00:00:35", 0},
    };
    // The expected hours drop everything past the hundredth instead of rounding: 59999 ms shows 59
    // seconds, about 0.016 hours, and expects 0.01, while 35999 ms is about 0.0097 hours and
    // expects 0.
    for (const Case& c : cases) {
        EXPECT_EQ(elapsedText(c.ms), c.text);
        EXPECT_DOUBLE_EQ(elapsedHours(c.ms), c.hours) << c.text;
    }
    // The typed "1:30" counts as 1.5 hours, so one elapsed hour makes 2.50; with empty text only
    // the elapsed time counts.
    EXPECT_EQ(hoursWithElapsed("1:30", 3600 * 1000), "2.50");
    EXPECT_EQ(hoursWithElapsed("", (1 * 3600 + 20 * 60 + 30) * 1000ull), "1.34");
}

TEST(WeekLogic, StatesAndLabels) {
    EXPECT_EQ(weekStateOf("R"), WeekState::Submitted);
    EXPECT_EQ(weekStateOf("G"), WeekState::Approved);
    EXPECT_EQ(weekStateOf("W"), WeekState::Disapproved);
    EXPECT_EQ(weekStateOf("O"), WeekState::Open);
    EXPECT_EQ(weekStateOf(""), WeekState::Open);
    EXPECT_STREQ(weekStateLabelKey(WeekState::Approved), "approved_lc");
}

TEST(WeekLogic, OnlyAWeekSentBackNamesItsRemark) {
    // weekRemarkText reads the shipped English texts, so they must be loaded first; in these cases
    // only a sent-back week with a non-empty remark gets a text.
    ASSERT_TRUE(hltest::useShippedEnglishTexts());
    struct Case {
        const char* status;
        const char* remark;
        const char* text;
    };
    const Case cases[] = {
        {"W", "Reistijd ontbreekt", "Sent back: Reistijd ontbreekt"},
        {"W", "", ""}, // sent back without a word: the label says "rejected" alone
        {"G", "Akkoord", ""},
        {"R", "Week compleet", ""}, // the employee's own remark at submission
        {"O", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weekRemarkText(hltest::shippedEnglishTexts(), c.status, c.remark), c.text)
            << c.status << " " << c.remark;
    }
}

// Pins the time zone to Europe/Amsterdam for each test, so local dates and weekdays do not depend
// on the machine; TearDown clears it and calls tzset again, so later tests get the default zone
// back.
class LocalTime : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Amsterdam", 1);
        tzset();
    }
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
    static std::int64_t at(int y, int mo, int d, int h, int mi) {
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = mo - 1;
        t.tm_mday = d;
        t.tm_hour = h;
        t.tm_min = mi;
        // A negative tm_isdst lets mktime work out daylight saving itself, so at() gives the epoch
        // seconds of that wall-clock time in the pinned zone.
        t.tm_isdst = -1;
        return static_cast<std::int64_t>(std::mktime(&t));
    }
};

TEST_F(LocalTime, WeekdaysDatesAndLink) {
    const std::int64_t thursday = at(2026, 12, 17, 10, 30);
    // Monday counts as 0, so Thursday the 17th is 3 and Sunday the 20th, even at 23:00, is 6.
    EXPECT_EQ(weekdayFromMonday(thursday), 3);
    EXPECT_EQ(weekdayFromMonday(at(2026, 12, 20, 23, 0)), 6);
    EXPECT_EQ(dateText(thursday), "2026-12-17");
    EXPECT_EQ(weekNumberText(thursday), "51");
    // The link carries the Monday of the same week at the same time of day: Thursday the 17th at
    // 10:30 gives Monday the 14th at 10:30.
    EXPECT_EQ(websiteTarget("http://h/", thursday),
              "http://h/main.php?path=urenregistratie&nieuwetijd=" +
                  std::to_string(at(2026, 12, 14, 10, 30)));
    EXPECT_TRUE(sameLocalDay(thursday, at(2026, 12, 17, 0, 0)));
    EXPECT_FALSE(sameLocalDay(thursday, at(2026, 12, 18, 0, 0)));
}

// The watch fires at 0:00 but not on a second check in that minute, and after a check at 0:01 the
// next 0:00 fires again; while input is unsaved the jump stays pending and fires at the first
// check without it, here at 3:00.
TEST(MidnightWatch, JumpsOncePerNightAndWaitsForUnsavedInput) {
    MidnightWatch watch;
    EXPECT_FALSE(watch.check(23, 59, false));
    EXPECT_TRUE(watch.check(0, 0, false));
    EXPECT_FALSE(watch.check(0, 0, false)); // the second check in the same minute
    EXPECT_FALSE(watch.check(0, 1, false));
    EXPECT_TRUE(watch.check(0, 0, false)); // the next night

    MidnightWatch waiting;
    EXPECT_FALSE(waiting.check(0, 0, true));
    EXPECT_TRUE(waiting.pending());
    EXPECT_FALSE(waiting.check(0, 30, true));
    EXPECT_FALSE(waiting.check(3, 0, true));
    EXPECT_TRUE(waiting.check(3, 0, false)); // saved or discarded: now it jumps
    EXPECT_FALSE(waiting.check(3, 0, false));
}

} // namespace
