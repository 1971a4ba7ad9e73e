#pragma once
// The line form of the program's own record files (the journal, the week cache): one record a
// line, its fields separated by tabs, with "\\", tab, line feed and carriage return escaped as
// "\\\\", "\\t", "\\n" and "\\r" so that any byte string survives. Numbers are plain decimal text;
// reals are written so that they read back to the same value.
#include "service/Records.h"

#include <cstddef>
#include <string>
#include <vector>

using RecordLine = std::vector<std::string>;

// One line, its fields escaped and joined, ended by a line feed.
std::string printRecordLine(const RecordLine& fields);
// The lines of a file, each split into unescaped fields. False when a line is not ended by a line
// feed, holds a bad escape, or there are more than maxLines lines.
bool readRecordLines(const std::string& bytes, std::size_t maxLines,
                     std::vector<RecordLine>& lines);

std::string intField(long long value);
std::string realField(double value);
// Decimal integers in [min, max]; finite reals. False (value untouched) for anything else.
bool readIntField(const std::string& text, long long min, long long max, long long& value);
bool readIntField(const std::string& text, int& value);
bool readRealField(const std::string& text, double& value);

// An hour entry as the fields of one line (its extra fields as name/value pairs at the end), and
// back from fields[first...]. The reader refuses a line with a half pair.
void appendHourEntry(const HourEntry& entry, RecordLine& line);
bool readHourEntry(const RecordLine& line, std::size_t first, HourEntry& entry);

// Days since 1970-01-01 of a date of the (proleptic) Gregorian calendar; month and day from 1.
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

// Renames a damaged file to "<path>.damaged-N" with the first free N, so that it is never read
// again and nothing overwrites it; the new name, or empty when it could not be renamed.
std::string setDamagedFileAside(const std::string& path);

// A short fixed-length name part for a user and server: the same pair always gives the same text,
// different pairs (practically) never. Hex digits only, so it is safe in a file name.
std::string userServerKey(const std::string& user, const std::string& server);
