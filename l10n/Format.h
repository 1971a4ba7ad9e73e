#pragma once
// Turning numbers, hours, dates and weeks into the texts the views show and the service
// expects, and back. No state; numbers always use "." and no digit grouping, whatever the
// locale. Dates are broken down in local time; weeks begin on Monday (ISO 8601).
#include <cstdint>
#include <ctime>
#include <string>

class Translations;

// Decimal text, "-" for negatives, no padding.
std::string intToText(long long value);

// The C library's "%g": 6 significant digits, exponent form below 1e-4 and from 1e6 on,
// trailing zeros removed.
std::string realToText(double value);

// Hours with exactly two decimals, cut (not rounded) after rounding to 6 significant digits:
// 2 -> "2.00", 7.125 -> "7.12", 1.9999999 -> "2.00". Never in exponent form.
std::string hoursToText(double hours);

// Reads typed hours: "," and ":" are separators, ":" means hours and minutes (1:30 -> 1.5),
// at most two decimals count, other characters are dropped. Unreadable text gives 0.
double parseHours(const std::string& text);

// `text` filtered and cut to what the field type `typeSpec` allows ("int(5)", "float(7,2)").
std::string normaliseFieldValue(const std::string& typeSpec, const std::string& text);

// The maximum input length of a field of `typeSpec`: n for "x(n)", n + m + 1 for "x(n,m)".
// False, leaving `length` alone, when the type names no usable length.
bool fieldInputLength(const std::string& typeSpec, int& length);

// Names in the current language of `texts`: weekday 0 is Sunday ... 6 Saturday; month 0 is
// January ... 11 December. Empty for other numbers.
std::string weekdayName(const Translations& texts, int weekday);
std::string monthName(const Translations& texts, int month);

// One field of a date: below 1 "00" (padded) or "0"; above 99 a year since 1900, written in
// full; otherwise the number, padded to two digits when `pad`.
std::string dateFieldText(int value, bool pad);

// Year, month and day joined by `separator`: "2011-05-09" for "-".
std::string formatDate(const std::tm& date, const std::string& separator);

// Weekday name, day of month and month name: "Monday 9 May".
std::string formatDayText(const Translations& texts, const std::tm& date);

// `time` moved back to the Monday of its local week, same time of day, as decimal text.
std::string weekStartSeconds(std::int64_t time);

// ISO 8601 week number of the date given by the year, month and day of `date`, 1 to 53.
std::string weekNumber(const std::tm& date);

// Gregorian rule on a full year number (2024, not 124).
bool isLeapYear(int year);

// A copy with "A" to "Z" lowered; every other byte unchanged.
std::string toLowerText(const std::string& text);

// Shortens `text` with "..." when it is estimated (7 pixels a character) wider than `width`.
std::string elideByEstimate(const std::string& text, int width);

// `seconds` since 1970 broken down in local time (all fields zero if it cannot be).
std::tm localDate(std::int64_t seconds);
