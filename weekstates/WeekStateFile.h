#pragma once
// The week-state file "weekstates.txt": the employee week states the monitor has seen, so that a
// restart does not announce them again. 8-bit text with the system's line ends (LF on Linux, CR LF
// on Windows; platform/Files.h textLineEnd):
//
//   =+=                 start of a record
//   DATUM               eight fields, one a line, in this order; integers in decimal
//   STATUS
//   OPMERKING
//   LASTMUTATION
//   MEDEWERKERID
//   BEHEERDERID
//   PROJECTID
//   NAAM
//   ...                 more records
//   =-=                 end marker, with no line end after it
//
// A text field is stored escaped, so that a remark of several lines stays on its line: "\\" for
// a backslash, "\n" for a line feed, "\r" for a carriage return, and "\=" for an "=" that starts
// the field (so no field reads as a marker). A reader drops a CR before each LF.
#include "service/Records.h"

#include <iosfwd>
#include <string>
#include <vector>

enum class WeekStateFileResult {
    Ok = 0,        // every record up to the end marker was read, and nothing follows it
    Malformed = 1, // a line out of place, no end marker, or anything after it
};
// The value's name ("Ok"), for logs and test messages; "?" for a value outside the list.
const char* weekStateFileResultName(WeekStateFileResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(WeekStateFileResult value, std::ostream* out);

struct WeekStateFileContents {
    WeekStateFileResult result = WeekStateFileResult::Malformed;
    // The complete records read before the end or the failure, in file order; a record cut short
    // by the end marker or a failure is dropped.
    std::vector<EmployeeWeekstate> records;
};

// Reads the file's bytes. Integers are read as the C library reads them (blanks, a sign, digits,
// anything after ignored; out of range clamped to the int range).
WeekStateFileContents parseWeekStateFile(const std::string& bytes);

// The file's bytes for the records, each line ended by `lineEnd` ("\n" or "\r\n");
// parseWeekStateFile gives them back as they were.
std::string printWeekStateFile(const std::vector<const EmployeeWeekstate*>& records,
                               const char* lineEnd = "\n");

// The escaped form of one text field, and back.
std::string escapeWeekStateField(const std::string& text);
std::string unescapeWeekStateField(const std::string& line);
