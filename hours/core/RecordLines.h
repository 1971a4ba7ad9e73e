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
