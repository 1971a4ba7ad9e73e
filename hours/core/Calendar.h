#pragma once
// Calendar arithmetic of the hours views, in one place: dates written YYYY-MM-DD counted on the
// (proleptic) Gregorian calendar, and the local days of moments (seconds since 1970) as the
// user's clock shows them.
#include <cstdint>
#include <string>
#include <vector>

// Days since 1970-01-01 of a date of the calendar; month and day from 1.
long long daysFromCivil(long long year, unsigned month, unsigned day);
// Whether `date` is a calendar date written YYYY-MM-DD.
bool isDateText(const std::string& date);
// The Monday of the week of a YYYY-MM-DD date, written the same way; empty for a text that is no
// date.
std::string mondayOfDate(const std::string& date);
// Whole days from one YYYY-MM-DD date to another; 0 when either is no date.
int daysBetween(const std::string& from, const std::string& to);
// The YYYY-MM-DD date `days` days after `date` (before it for a negative count); empty for a
// text that is no date. Counted on the calendar, so a change of summer time does not enter.
std::string dateAfter(const std::string& date, int days);
// The `count` dates from `first` on, in order.
std::vector<std::string> datesFrom(const std::string& first, int count);

// The moments of the week panel step by days of 86400 seconds.
constexpr std::int64_t kSecondsPerDay = 86400;
// `time` moved `days` such days on (back for a negative count).
std::int64_t daysLater(std::int64_t time, int days);
// The moment of the Monday of `time`'s local week, as many days back as its weekday.
std::int64_t mondayOf(std::int64_t time);
// Local weekday of `time`, Monday 0 ... Sunday 6.
int weekdayFromMonday(std::int64_t time);
// The local day of month of `time`.
int dayOfMonth(std::int64_t time);
// Same local day, month and year.
bool sameLocalDay(std::int64_t a, std::int64_t b);
// YYYY-MM-DD of the local day of `time`.
std::string dateText(std::int64_t time);
// Days from the local date of `selected` to the local date of `now` (whole days; a change of
// summer time in between does not count).
int daysToToday(std::int64_t selected, std::int64_t now);
