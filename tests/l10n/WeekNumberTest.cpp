// ISO week numbers against Python's datetime, which knows them independently of our code.
#include "l10n/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// One reference row: a calendar date from Python together with its ISO week number.
struct Day {
    int year;
    int month;
    int day;
    int week;
};

// Every day from `first` to `last` (years) with its ISO week, written by python3.
std::vector<Day> isoWeeksFromPython(int first, int last) {
    const std::string command =
        "python3 -c \"import datetime as d\n"
        "day = d.date(" +
        std::to_string(first) +
        ", 1, 1)\n"
        "end = d.date(" +
        std::to_string(last) +
        ", 12, 31)\n"
        "one = d.timedelta(days=1)\n"
        "out = []\n"
        "while day <= end:\n"
        "    out.append('%d %d %d %d' % (day.year, day.month, day.day, day.isocalendar()[1]))\n"
        "    day += one\n"
        "print(chr(10).join(out))\"";
    // The pclose deleter closes the pipe and waits for python3 on either return path. If popen
    // fails, the function returns an empty vector, which the callers' size checks reject.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    std::vector<Day> days;
    if (!pipe) {
        return days;
    }
    Day d{};
    // Reading stops at the first line that does not yield four integers, or at end of input.
    while (std::fscanf(pipe.get(), "%d %d %d %d", &d.year, &d.month, &d.day, &d.week) == 4) {
        days.push_back(d);
    }
    return days;
}

// All other fields stay zero, so this builds midnight of the date with no normalisation;
// weekNumber receives the fields exactly as given.
std::tm dateOnly(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return t;
}

TEST(WeekNumber, DocumentedExamples) {
    EXPECT_EQ(weekNumber(dateOnly(2021, 1, 1)), "53");
    EXPECT_EQ(weekNumber(dateOnly(2024, 12, 31)), "1");
    EXPECT_EQ(weekNumber(dateOnly(2011, 5, 9)), "19");
    for (int year = 1990; year <= 2040; ++year) {
        // By the ISO rule, 4 January always falls in week 1 and 28 December always falls in the
        // year's last week.
        EXPECT_EQ(weekNumber(dateOnly(year, 1, 4)), "1") << year;
        const std::string lastWeek = weekNumber(dateOnly(year, 12, 28));
        EXPECT_TRUE(lastWeek == "52" || lastWeek == "53") << year;
    }
}

TEST(WeekNumber, MatchesPythonOverSixCenturies) {
    const std::vector<Day> days = isoWeeksFromPython(1800, 2400);
    // There are 601 years with 146 leap days (151 multiples of 4, minus 1800, 1900, 2100, 2200 and
    // 2300), so 601 × 365 + 146 = 219511 days.
    ASSERT_EQ(days.size(), 219511u) << "python3 did not produce the reference table";
    size_t mismatches = 0;
    for (const Day& d : days) {
        const std::string week = weekNumber(dateOnly(d.year, d.month, d.day));
        // Every mismatch is counted, but only the first 20 are reported individually.
        if (week != std::to_string(d.week) && ++mismatches <= 20) {
            ADD_FAILURE() << d.year << "-" << d.month << "-" << d.day << ": " << week
                          << ", expected " << d.week;
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(WeekNumber, MatchesPythonForLocalTimesOfTheProgram) {
    // The views break a time down with localtime and pass the whole record.
    const std::vector<Day> days = isoWeeksFromPython(1970, 2100);
    ASSERT_FALSE(days.empty());
    size_t mismatches = 0;
    for (const Day& d : days) {
        std::tm noon = dateOnly(d.year, d.month, d.day);
        // Noon keeps any DST shift from moving the date across midnight; tm_isdst -1 lets mktime
        // work out DST itself.
        noon.tm_hour = 12;
        noon.tm_isdst = -1;
        const std::tm local = localDate(static_cast<std::int64_t>(std::mktime(&noon)));
        if (weekNumber(local) != std::to_string(d.week) && ++mismatches <= 20) {
            ADD_FAILURE() << d.year << "-" << d.month << "-" << d.day;
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(WeekNumber, RollsOverMonthAndDayOutOfRange) {
    // As mktime would normalise them: month 12 of 2020 is January 2021, day 0 the day before.
    std::tm t = dateOnly(2020, 1, 1);
    t.tm_mon = 12;
    EXPECT_EQ(weekNumber(t), "53"); // 2021-01-01
    // Day 0 of January 2025 is 31 December 2024, which belongs to ISO week 1 of 2025.
    t = dateOnly(2025, 1, 0);       // 2024-12-31
    EXPECT_EQ(weekNumber(t), "1");
    t = dateOnly(2021, 1, 31);
    t.tm_mon = -1; // 31 December 2020
    EXPECT_EQ(weekNumber(t), "53");
}

TEST(WeekNumber, ExtremeRecordsDoNotOverflow) {
    std::tm t = dateOnly(2000, 1, 1);
    // Only a week in the range 1 to 53 is required; the date itself is not checked.
    t.tm_year = INT_MAX;
    t.tm_mon = INT_MAX;
    t.tm_mday = INT_MAX;
    const std::string week = weekNumber(t);
    EXPECT_GE(std::stoi(week), 1);
    EXPECT_LE(std::stoi(week), 53);
    t.tm_year = INT_MIN;
    t.tm_mon = INT_MIN;
    t.tm_mday = INT_MIN;
    EXPECT_GE(std::stoi(weekNumber(t)), 1);
}

} // namespace
