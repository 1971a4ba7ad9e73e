// Calendar arithmetic: dates written YYYY-MM-DD, and the local days of moments in a zone with
// summer time.
#include "hours/core/Calendar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The reference day, a Thursday, shared by several tests below.
constexpr const char* kDay = "2026-12-17";

// Builds a moment from local wall-clock fields in whatever TZ is set; tm_isdst of -1 lets mktime
// decide from the zone's rules whether summer time applies, so hours near a clock change come out
// right.
std::int64_t localTime(int year, int month, int day, int hour) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// In a zone with summer time, where the day of the change has 23 or 25 hours.
class AmsterdamTime : public ::testing::Test {
protected:
    // Remembers whether TZ was set and its value; tzset makes the C library read TZ again, so
    // mktime and the code under test both use the Amsterdam rules.
    void SetUp() override {
        const char* old = std::getenv("TZ");
        hadZone_ = old != nullptr;
        saved_ = old ? old : "";
        setenv("TZ", "Europe/Amsterdam", 1);
        tzset();
    }
    // An unset TZ is restored as unset, not as an empty value, and tzset applies the restored
    // zone.
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", saved_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadZone_ = false;
    std::string saved_;
};

// Days are counted from 1970-01-01, negative before it. For example 2000-03-01 is 30 years of 365
// days plus 7 leap days plus 31 + 29 days of January and February, which gives 11017. The cases of
// 1600 and 2100 exercise both century rules.
TEST(Calendar, DaysFromCivilAndDateTexts) {
    struct Case {
        long long year;
        unsigned month, day;
        long long days;
    } cases[] = {
        {1970, 1, 1, 0},       {1969, 12, 31, -1},    {2000, 3, 1, 11017}, {2024, 2, 29, 19782},
        {2026, 12, 17, 20804}, {1600, 1, 1, -135140}, {2100, 3, 1, 47541},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysFromCivil(c.year, c.month, c.day), c.days)
            << c.year << "-" << c.month << "-" << c.day;
    }
    // Only an exact YYYY-MM-DD of a real calendar day passes: 1900 is not a leap year but 2000 is,
    // year 0000 and month 00 are refused, and so are a one-digit day, slashes, a trailing space
    // and a full-width digit.
    struct Text {
        const char* text;
        bool date;
    } texts[] = {
        {kDay, true},           {"2024-02-29", true},   {"2000-02-29", true},
        {"1900-02-29", false},  {"2023-02-29", false},  {"2026-04-31", false},
        {"2026-00-10", false},  {"0000-01-01", false},  {"2026-12-1", false},
        {"2026/12/17", false},  {"2026-12-17 ", false}, {"", false},
        {"２026-12-17", false},
    };
    for (const Text& t : texts) {
        EXPECT_EQ(isDateText(t.text), t.date) << t.text;
    }
}

// The Monday on or before the date, which may lie in the previous month or year; any text that
// isn't a valid date gives an empty string.
TEST(Calendar, MondayOfADate) {
    const struct {
        const char* date;
        const char* monday;
    } cases[] = {
        {"2026-12-16", "2026-12-14"},
        {"2026-12-14", "2026-12-14"},
        {"2026-12-20", "2026-12-14"},
        {"2027-01-01", "2026-12-28"},
        {"2024-02-29", "2024-02-26"},
        {"2000-03-01", "2000-02-28"},
        {"2023-02-29", ""},
        {"2026-13-01", ""},
        {"2026-1-01", ""},
        {"", ""},
        {"0000-01-01", ""},
        {"2026-04-31", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mondayOfDate(c.date), c.monday) << c.date;
    }
}

// The result is signed, to minus from, and is 0 when either side isn't a valid date; calendar days
// are counted, so the 23-hour day of the clock change in March still counts as one.
TEST(Calendar, DaysBetweenDates) {
    struct Case {
        const char* from;
        const char* to;
        int days;
    };
    const Case cases[] = {
        {kDay, kDay, 0},
        {kDay, "2026-12-14", -3},
        {"2026-12-31", "2027-01-01", 1},
        {"2024-02-28", "2024-03-01", 2}, // a leap year
        {"2026-03-28", "2026-03-30", 2}, // over the clock change
        {kDay, "2026-13-01", 0},
        {"", kDay, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysBetween(c.from, c.to), c.days) << c.from << " -> " << c.to;
    }
}

// Adding days carries over into the next month and year and lands on the leap day; datesFrom lists
// consecutive dates beginning with the given one.
TEST(Calendar, DatesCountOnTheCalendar) {
    EXPECT_EQ(dateAfter("2026-12-28", 7), "2027-01-04");
    EXPECT_EQ(dateAfter("2027-03-01", -7), "2027-02-22");
    EXPECT_EQ(dateAfter("2028-02-28", 1), "2028-02-29");
    EXPECT_EQ(dateAfter("no date", 1), "");
    EXPECT_EQ(datesFrom("2026-12-31", 2), (std::vector<std::string>{"2026-12-31", "2027-01-01"}));
}

// Counts local calendar dates, not 24-hour spans: from the 10th at 23:00 to the 17th at 00:00 is 6
// days and 1 hour, yet it gives 7. The days of 23 and 25 hours do not change the count.
TEST_F(AmsterdamTime, TodayCountsLocalDays) {
    struct Case {
        std::int64_t selected, now;
        int days;
    } cases[] = {
        {localTime(2026, 12, 17, 12), localTime(2026, 12, 17, 23), 0},
        {localTime(2026, 12, 10, 23), localTime(2026, 12, 17, 0), 7},
        {localTime(2026, 12, 24, 1), localTime(2026, 12, 17, 23), -7},
        {localTime(2026, 3, 28, 23), localTime(2026, 3, 30, 0), 2},   // over the spring change
        {localTime(2026, 10, 24, 0), localTime(2026, 10, 26, 23), 2}, // over the autumn change
        {localTime(2026, 12, 31, 12), localTime(2027, 1, 1, 0), 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daysToToday(c.selected, c.now), c.days) << c.selected << " " << c.now;
    }
}

TEST_F(AmsterdamTime, MomentsOfTheWeek) {
    struct Case {
        std::int64_t time;
        // Weekdays are numbered from Monday as 0, so Thursday is 3 and Sunday is 6.
        int weekday; // Monday 0
        int dayOfMonth;
        const char* date; // its local date
        const char* monday;
    } cases[] = {
        {localTime(2026, 12, 17, 10), 3, 17, "2026-12-17", "2026-12-14"},
        {localTime(2026, 12, 14, 0), 0, 14, "2026-12-14", "2026-12-14"},
        {localTime(2026, 12, 20, 23), 6, 20, "2026-12-20", "2026-12-14"},
        {localTime(2027, 1, 1, 12), 4, 1, "2027-01-01", "2026-12-28"},
        {localTime(2026, 3, 31, 12), 1, 31, "2026-03-31", "2026-03-30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(weekdayFromMonday(c.time), c.weekday);
        EXPECT_EQ(dayOfMonth(c.time), c.dayOfMonth);
        EXPECT_EQ(dateText(c.time), c.date);
        EXPECT_EQ(dateText(mondayOf(c.time)), c.monday);
        EXPECT_EQ(mondayOfDate(c.date), c.monday);
        EXPECT_EQ(daysToToday(c.time, daysLater(c.time, 7)), 7);
        // daysLater moves by whole multiples of kSecondsPerDay, unlike the calendar-day counting
        // above.
        EXPECT_EQ(daysLater(c.time, -2), c.time - 2 * kSecondsPerDay);
    }
    // Two moments one hour apart across midnight are on different days, while midnight and 23:00
    // of the same date are on the same day.
    EXPECT_TRUE(sameLocalDay(localTime(2026, 12, 17, 0), localTime(2026, 12, 17, 23)));
    EXPECT_FALSE(sameLocalDay(localTime(2026, 12, 17, 23), localTime(2026, 12, 18, 0)));
}

} // namespace
