/*
 * Converts between YYYY-MM-DD texts, day counts since 1970-01-01 and the local calendar days of
 * moments given in seconds. The text functions parse with readDate and count days with
 * daysFromCivil. They then shift or round that count and print it back through civilFromDays and
 * printDate, so month lengths and leap years enter only through these two conversions. The moment
 * functions go through the local broken-down time, except daysLater, which adds fixed 86400-second
 * steps.
 */
#include "hours/core/Calendar.h"

#include "l10n/Format.h"
#include "platform/LocalTime.h"

#include <cstdio>
#include <ctime>

// The well-known civil-days formula.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Counts years from March, so a leap day falls at the end of a year and January and February
    // belong to the year before. Worked: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and 4 × 146097 + 135080 − 719468 = 0.
    y -= m <= 2;
    // Subtracting 399 first makes the division round down, so negative years land in the right
    // 400-year era.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

namespace {

// Inverse of daysFromCivil: it shifts day 0 to 0000-03-01 and splits the count into a 400-year era
// and a day of era. From these it finds a year of era, a day of the March-based year and a month.
// Day 0 comes back as 1970, 1, 1.
void civilFromDays(long long z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Month index 0 is March, so indexes 10 and 11 become January and February, and their year is
    // counted one higher below.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

bool readDate(const std::string& date, int& y, unsigned& m, unsigned& d) {
    // Only the exact shape DDDD-DD-DD passes, and all eight positions are checked to be digits
    // before std::stoi reads them.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') {
        return false;
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (date[i] < '0' || date[i] > '9') {
            return false;
        }
    }
    y = std::stoi(date.substr(0, 4));
    m = static_cast<unsigned>(std::stoi(date.substr(5, 2)));
    d = static_cast<unsigned>(std::stoi(date.substr(8, 2)));
    // The table allows 29 days for February. "2023-02-29" passes it and is then refused by the
    // leap-year test, and year 0000 is refused by y < 1.
    static const unsigned kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) {
        return false;
    }
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return !(m == 2 && d == 29 && !leap);
}

std::string printDate(long long days) {
    int y = 0;
    unsigned m = 0, d = 0;
    civilFromDays(days, y, m, d);
    char text[32];
    // Years below 1000 are zero-padded to four digits, so the output has the shape readDate
    // accepts.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    return text;
}

// Days since 1970 of the local calendar date of `time`, so no offset enters.
std::int64_t localDayNumber(std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm local{};
    // When localCalendarTime fails, the count falls back to plain division of the seconds, which
    // leaves out the local offset.
    if (!localCalendarTime(t, local)) {
        return time / kSecondsPerDay;
    }
    return daysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday));
}

} // namespace

bool isDateText(const std::string& date) {
    int y = 0;
    unsigned m = 0, d = 0;
    return readDate(date, y, m, d);
}

int daysBetween(const std::string& from, const std::string& to) {
    int y1 = 0, y2 = 0;
    unsigned m1 = 0, d1 = 0, m2 = 0, d2 = 0;
    if (!readDate(from, y1, m1, d1) || !readDate(to, y2, m2, d2)) {
        return 0;
    }
    // Plain subtraction of day numbers: from "2024-02-28" to "2024-03-01" gives 2.
    return static_cast<int>(daysFromCivil(y2, m2, d2) - daysFromCivil(y1, m1, d1));
}

std::string mondayOfDate(const std::string& date) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (!readDate(date, y, m, d)) {
        return {};
    }
    const long long days = daysFromCivil(y, m, d);
    // 1970-01-01 was a Thursday: weekday from Monday is (days + 3) mod 7.
    const long long fromMonday = ((days + 3) % 7 + 7) % 7;
    return printDate(days - fromMonday);
}

std::string dateAfter(const std::string& date, int days) {
    int y = 0;
    unsigned m = 0, d = 0;
    if (!readDate(date, y, m, d)) {
        return {};
    }
    return printDate(daysFromCivil(y, m, d) + days);
}

std::vector<std::string> datesFrom(const std::string& first, int count) {
    std::vector<std::string> dates;
    // The check of first is repeated each round. An invalid first, or a count of 0 or less, yields
    // an empty list.
    for (int i = 0; i < count && isDateText(first); ++i) {
        dates.push_back(dateAfter(first, i));
    }
    return dates;
}

std::int64_t daysLater(std::int64_t time, int days) {
    return time + static_cast<std::int64_t>(days) * kSecondsPerDay;
}

std::int64_t mondayOf(std::int64_t time) {
    // Steps back weekday × 86400 seconds, so the result is not moved to the start of that Monday.
    return daysLater(time, -weekdayFromMonday(time));
}

int weekdayFromMonday(std::int64_t time) {
    const std::tm date = localDate(time);
    // tm_wday counts Sunday as 0, so adding 6 modulo 7 makes Monday 0 and Sunday 6.
    return (date.tm_wday + 6) % 7;
}

int dayOfMonth(std::int64_t time) {
    return localDate(time).tm_mday;
}

bool sameLocalDay(std::int64_t a, std::int64_t b) {
    const std::tm x = localDate(a);
    const std::tm y = localDate(b);
    return x.tm_mday == y.tm_mday && x.tm_mon == y.tm_mon && x.tm_year == y.tm_year;
}

std::string dateText(std::int64_t time) {
    return formatDate(localDate(time), "-");
}

int daysToToday(std::int64_t selected, std::int64_t now) {
    // Both moments become local calendar day numbers first, so a 23- or 25-hour day still counts
    // as one.
    return static_cast<int>(localDayNumber(now) - localDayNumber(selected));
}
