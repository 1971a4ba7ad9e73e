// Typed hours, custom-field values, names, dates and shortened texts.
#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct HoursCase {
    std::string text;
    double hours;
};

class ParseHours : public ::testing::TestWithParam<HoursCase> {};

TEST_P(ParseHours, ReadsTypedHours) {
    EXPECT_DOUBLE_EQ(parseHours(GetParam().text), GetParam().hours)
        << '"' << GetParam().text << '"';
}

// Results keep at most two decimals and drop the rest without rounding: 3.456 gives 3.45, and 1:05
// gives 1 + 5/60 = 1.083, cut to 1.08. Minutes of 60 or more stop at 1.99, so they never carry
// into the next hour. The non-ASCII case is written as two literals because a hex escape takes
// every following hex digit, and "\xA93" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHours,
    ::testing::Values(
        // Decimal forms
        HoursCase{"8", 8}, HoursCase{"7,5", 7.5}, HoursCase{"2,5", 2.5}, HoursCase{"7.25", 7.25},
        HoursCase{"2.345", 2.34}, HoursCase{"3.456", 3.45}, HoursCase{"1,5,3", 1.5},
        HoursCase{"-2", -2}, HoursCase{"-1", -1}, HoursCase{" 2,5 ", 2.5}, HoursCase{".5", 0.5},
        HoursCase{"-,5", -0.5}, HoursCase{"1.", 1}, HoursCase{"007", 7},
        // Hours and minutes
        HoursCase{"1:30", 1.5}, HoursCase{"0:45", 0.75}, HoursCase{"1:45", 1.75},
        HoursCase{"1:05", 1.08}, HoursCase{"1:60", 1.99}, HoursCase{"1:99", 1.99},
        HoursCase{"1:00", 1}, HoursCase{"-1:30", -1.5}, HoursCase{"12:30:15", 12.5},
        HoursCase{"1:3x0", 1.05}, // only two characters after the separator count
        // ":" followed by fewer than two digits: what follows is the minutes
        HoursCase{"1:5", 1.08}, HoursCase{"1:", 1}, HoursCase{":", 0}, HoursCase{":3", 0.05},
        HoursCase{"1:-5", 1}, // negative minutes count as none
        // A separator only counts before the first point
        HoursCase{"1.5:30", 1.5}, HoursCase{"1,3:", 1.3},
        // Everything else is dropped
        HoursCase{"1h30", 130}, HoursCase{"", 0}, HoursCase{"abc", 0}, HoursCase{"-", 0},
        HoursCase{".", 0}, HoursCase{"--5", 0}, HoursCase{"1-2", 1}, HoursCase{"1e5", 15},
        HoursCase{"\xC3\xA9"
                  "3",
                  3},
        // Too large to hold: unreadable, so 0
        HoursCase{std::string(400, '9'), 0}));

struct FieldCase {
    std::string spec;
    std::string text;
    std::string expected;
};

class NormaliseField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(NormaliseField, KeepsWhatTheTypeAllows) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(normaliseFieldValue(c.spec, c.text), c.expected) << c.spec << " / " << c.text;
}

// The digits of int are cut to the number given, and any sign, point or comma is dropped. For
// float, digits after the first point are cut to the second number, and later points, commas and
// signs are dropped: 1.2.3 under (5,2) gives 1.23, and 1.234 under (5,0) keeps the bare point. In
// these cases digits before the point are cut only when a point follows, so 1234.5678 under (3,2)
// gives 123.56 while 12345 stays whole. varchar and text keep any character up to the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormaliseField,
    ::testing::Values(
        FieldCase{"int(3)", "12a45", "124"}, FieldCase{"int(5)", "-12", "12"},
        FieldCase{"int(5)", "1.5", "15"}, FieldCase{"int(2)", "", ""},
        FieldCase{"float(3,2)", "1234.5678", "123.56"}, FieldCase{"float(3,2)", "12345", "12345"},
        FieldCase{"float(5,2)", "1.2.3", "1.23"}, FieldCase{"float(5,2)", "-1,5", "15"},
        FieldCase{"float(5,2)", ".5", ".5"}, FieldCase{"float(5,0)", "1.234", "1."},
        FieldCase{"float(5,)", "1.234", "1."}, FieldCase{"float(3)", "1234.5", "12345"},
        FieldCase{"float(3)", "x1.5-", "15"},
        FieldCase{"varchar(10)", "abcdefghijKLM-+", "abcdefghij"},
        FieldCase{"varchar(10)", "short", "short"}, FieldCase{"text(3)", "a,b.c", "a,b"},
        // Cut by characters, never inside one
        FieldCase{"varchar(3)", "\xC3\xA9\xC3\xA0\xC3\xBCx", "\xC3\xA9\xC3\xA0\xC3\xBC"},
        // Case matters for the bases
        FieldCase{"INT(3)", "1a2b3", "1a2"},
        // No usable length: unchanged
        FieldCase{"text", "12a45 anything", "12a45 anything"}, FieldCase{"int", "12a", "12a"},
        FieldCase{"int(5", "12a", "12a"}, FieldCase{"int)5(", "12a", "12a"},
        FieldCase{"varchar(0)", "abc", "abc"}, FieldCase{"varchar(x)", "abc", "abc"},
        FieldCase{"varchar()", "abc", "abc"}, FieldCase{"int(-3)", "12a", "12a"},
        FieldCase{"", "abc", "abc"},
        // Only the first "(" and the first ")" count, and only in that order
        FieldCase{"a(2)(5)", "abcdef", "ab"}, FieldCase{"int)(3)", "12345", "12345"},
        // The numbers read as atoi reads them: blanks and a sign before the digits
        FieldCase{"varchar( 4)", "abcdef", "abcd"}, FieldCase{"int(+3)", "12a45", "124"},
        FieldCase{"float(+3,+1)", "1234.56", "123.5"}, FieldCase{"float(3,-1)", "12.5", "12."},
        FieldCase{"varchar(99999999999999)", "abc", "abc"}));

// For float the length counts the point: float(7,2) allows 7 + 2 + 1 = 10 characters, while
// float(5,) and float(5,-2) allow 5 + 0 + 1 = 6. Huge numbers are held at 1000000000 each, giving
// 2000000001. A comma outside the parentheses, a zero length or a missing number makes the spec
// unusable.
TEST(FieldInputLength, GivesTheMaximumInputLength) {
    const struct {
        const char* spec;
        bool usable;
        int length;
    } cases[] = {
        {"float(7,2)", true, 10},
        {"int(5)", true, 5},
        {"varchar(255)", true, 255},
        {"float(5,)", true, 6},
        {"float(3,x)", true, 4},
        {"text", false, 0},
        {"int(5", false, 0},
        {"int)5(", false, 0},
        {"int)(5)", false, 0},
        {"int(+5)", true, 5},
        {"float(\t5, 2)", true, 8},
        {"float(5,-2)", true, 6}, // negative decimals allow none
        {"int()", false, 0},
        {"int(0)", false, 0},
        {"a,b(5)", false, 0},
        {"int(5),", false, 0},
        {"", false, 0},
        {"float(999999999999,999999999999)", true, 2000000001},
    };
    for (const auto& c : cases) {
        // -7 is no length the function would give, so the second check shows that a failed call
        // leaves the output untouched.
        int length = -7;
        EXPECT_EQ(fieldInputLength(c.spec, length), c.usable) << c.spec;
        EXPECT_EQ(length, c.usable ? c.length : -7) << c.spec;
    }
}

// Texts without a language loaded give names back as "$(key)", which shows exactly which key
// was asked for.
const Translations kNoLanguage;

// Sunday, tm_wday 0, takes the key weekday_7, so the keys run from Monday 1 to Sunday 7; months go
// from the 0-based tm_mon to the keys 1 to 12, and numbers outside these ranges give an empty
// name.
TEST(Names, MapNumbersToKeys) {
    EXPECT_EQ(weekdayName(kNoLanguage, 0), "$(weekday_7)");
    EXPECT_EQ(weekdayName(kNoLanguage, 1), "$(weekday_1)");
    EXPECT_EQ(weekdayName(kNoLanguage, 6), "$(weekday_6)");
    EXPECT_EQ(weekdayName(kNoLanguage, 7), "");
    EXPECT_EQ(weekdayName(kNoLanguage, -1), "");
    EXPECT_EQ(monthName(kNoLanguage, 0), "$(month_1)");
    EXPECT_EQ(monthName(kNoLanguage, 11), "$(month_12)");
    EXPECT_EQ(monthName(kNoLanguage, 12), "");
    EXPECT_EQ(monthName(kNoLanguage, -1), "");
}

// Noon keeps a daylight-saving shift from moving the date, and a tm_isdst of -1 lets mktime decide
// whether summer time applies.
std::tm date(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    std::mktime(&t); // fills in the weekday
    return t;
}

// Values of 100 and up are read as tm_year, years since 1900: 111 gives 2011 and 8099 gives 9999.
// Smaller values are a day or month, negative ones count as 0, and pad makes the text at least two
// digits.
TEST(Dates, DateFieldText) {
    const struct {
        int value;
        bool pad;
        const char* text;
    } cases[] = {{0, true, "00"},     {0, false, "0"},     {-5, true, "00"},
                 {-5, false, "0"},    {1, true, "01"},     {5, false, "5"},
                 {9, true, "09"},     {12, true, "12"},    {31, false, "31"},
                 {99, true, "99"},    {100, true, "2000"}, {111, false, "2011"},
                 {124, true, "2024"}, {8099, true, "9999"}};
    for (const auto& c : cases) {
        EXPECT_EQ(dateFieldText(c.value, c.pad), c.text) << c.value << " " << c.pad;
    }
}

// The separator goes between year, month and day, each padded to its width, and an empty separator
// joins them.
TEST(Dates, FormatDate) {
    EXPECT_EQ(formatDate(date(2011, 5, 9), "-"), "2011-05-09");
    EXPECT_EQ(formatDate(date(2000, 1, 1), "-"), "2000-01-01");
    EXPECT_EQ(formatDate(date(2024, 12, 31), "/"), "2024/12/31");
    EXPECT_EQ(formatDate(date(2024, 10, 10), ""), "20241010");
}

TEST(Dates, FormatDayText) {
    // 9 May 2011 is a Monday and 31 December 2023 a Sunday, so the keys show the same weekday
    // mapping as MapNumbersToKeys, with the day number unpadded.
    EXPECT_EQ(formatDayText(kNoLanguage, date(2011, 5, 9)), "$(weekday_1) 9 $(month_5)");
    EXPECT_EQ(formatDayText(kNoLanguage, date(2023, 12, 31)), "$(weekday_7) 31 $(month_12)");
}

TEST(Dates, LeapYears) {
    const struct {
        int year;
        bool leap;
    } cases[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true},  {2100, false},
                 {2400, true},  {0, true},    {-4, true},    {-100, false}, {1, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isLeapYear(c.year), c.leap) << c.year;
    }
}

// Runs a test in a fixed time zone; POSIX rules need no time-zone database.
class InTimeZone {
public:
    // Records whether TZ was set at all, so the destructor can remove it rather than leave it
    // empty; tzset after each change makes mktime and localtime read the new zone.
    explicit InTimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~InTimeZone() {
        if (hadOld_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

std::int64_t localTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

TEST(Dates, WeekStartSeconds) {
    // The POSIX rule puts CET one hour east of UTC, with summer time CEST from the last Sunday of
    // March until 03:00 on the last Sunday of October.
    InTimeZone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::int64_t monday = localTime(2011, 5, 9, 14, 30);
    EXPECT_EQ(weekStartSeconds(monday), intToText(monday));
    // The week start keeps the clock time and goes back whole days to Monday: Wednesday, Saturday
    // and Sunday at 14:30 all give Monday 9 May at 14:30.
    EXPECT_EQ(weekStartSeconds(localTime(2011, 5, 11, 14, 30)), intToText(monday));
    EXPECT_EQ(weekStartSeconds(localTime(2011, 5, 14, 14, 30)), intToText(monday));
    EXPECT_EQ(weekStartSeconds(localTime(2011, 5, 15, 14, 30)), intToText(monday)); // Sunday
    EXPECT_EQ(weekStartSeconds(localTime(2011, 5, 16, 0, 0)),
              intToText(localTime(2011, 5, 16, 0, 0)));
    // Whole days back across the spring change: the hour moves by one.
    EXPECT_EQ(weekStartSeconds(localTime(2024, 3, 31, 12, 0)),
              intToText(localTime(2024, 3, 25, 11, 0)));
    // Before 1970 as well.
    EXPECT_EQ(weekStartSeconds(localTime(1969, 12, 31, 8, 0)),
              intToText(localTime(1969, 12, 29, 8, 0)));
}

TEST(Dates, WeekStartSecondsBeyondTheCalendarIsUnchanged) {
    const std::int64_t extremes[] = {INT64_MIN, INT64_MAX, INT64_MIN + 1};
    for (std::int64_t t : extremes) {
        EXPECT_EQ(weekStartSeconds(t), intToText(t));
    }
}

TEST(Dates, LocalDateBreaksDownInLocalTime) {
    InTimeZone cet("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::tm t = localDate(localTime(2011, 5, 9, 14, 30));
    // tm_year counts from 1900 and tm_mon from 0, so 9 May 2011 reads 111 and 4, and Monday is
    // tm_wday 1.
    EXPECT_EQ(t.tm_year, 111);
    EXPECT_EQ(t.tm_mon, 4);
    EXPECT_EQ(t.tm_mday, 9);
    EXPECT_EQ(t.tm_wday, 1);
    EXPECT_EQ(t.tm_hour, 14);
    // A moment beyond what can be broken down gives tm_year 0 rather than a date.
    EXPECT_EQ(localDate(INT64_MAX).tm_year, 0);
}

TEST(Texts, ToLowerOnlyTouchesAsciiLetters) {
    // The characters @, [, ` and { sit right beside the two letter ranges in ASCII, so they catch
    // a range check that is off by one; the two-byte sequences must pass through unchanged.
    EXPECT_EQ(toLowerText("ABC xyz 09 @[`{ \xC3\x89T\xC3\x89"),
              "abc xyz 09 @[`{ \xC3\x89t\xC3\x89");
    EXPECT_EQ(toLowerText(""), "");
}

TEST(Texts, ElideByEstimate) {
    const std::string ten = "abcdefghij";
    const struct {
        int width;
        const char* result;
    } cases[] = {
        {70, "abcdefghij"}, {1000, "abcdefghij"}, {64, "abcdefghij"}, // over 0
        {63, "abcdef..."},                                            // over 1, made 4
        {62, "abcdef..."},  {56, "abcde..."},     {49, "abcd..."},    // over 3, made 6
        {42, "abcdef..."},                                            // over 4 stays 4
        {35, "abcde..."},   {7, "a..."},                              // over 9
        {0, "abcdefghij"},                                            // nothing would be left
        {-7, "abcdefghij"},
    };
    // A shortened result is the kept characters followed by three dots; a width of 7 still keeps
    // one character.
    for (const auto& c : cases) {
        EXPECT_EQ(elideByEstimate(ten, c.width), c.result) << c.width;
    }
    EXPECT_EQ(elideByEstimate("", 0), "");
    // Characters, not bytes: ten two-byte letters behave like ten letters.
    const std::string accents =
        "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    EXPECT_EQ(elideByEstimate(accents, 63), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...");
    EXPECT_EQ(elideByEstimate(accents, 70), accents);
}

} // namespace
