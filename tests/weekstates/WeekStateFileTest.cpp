// The week-state file: the exact bytes written, what a reader accepts and drops, and remarks of
// several lines (or looking like the markers) read back as they were.
#include "weekstates/WeekStateFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

// LASTMUTATION, BEHEERDERID and PROJECTID are fixed, so records differ only in the fields a test
// passes.
EmployeeWeekstate state(int employee, const std::string& date, const std::string& status,
                        const std::string& remark = "", const std::string& name = "Jan Jansen") {
    EmployeeWeekstate s;
    s.DATUM = date;
    s.STATUS = status;
    s.OPMERKING = remark;
    s.LASTMUTATION = "2026-12-11 17:02:11";
    s.MEDEWERKERID = employee;
    s.BEHEERDERID = 3;
    s.PROJECTID = 0;
    s.NAAM = name;
    return s;
}

// The pointers refer to elements of states, so they stay valid only for the duration of this call.
std::string print(const std::vector<EmployeeWeekstate>& states, const char* lineEnd = "\n") {
    std::vector<const EmployeeWeekstate*> pointers;
    for (const EmployeeWeekstate& s : states) {
        pointers.push_back(&s);
    }
    return printWeekStateFile(pointers, lineEnd);
}

// Compares all eight fields, so a round trip that loses or alters any one of them fails.
bool sameState(const EmployeeWeekstate& a, const EmployeeWeekstate& b) {
    return a.DATUM == b.DATUM && a.STATUS == b.STATUS && a.OPMERKING == b.OPMERKING &&
           a.LASTMUTATION == b.LASTMUTATION && a.MEDEWERKERID == b.MEDEWERKERID &&
           a.BEHEERDERID == b.BEHEERDERID && a.PROJECTID == b.PROJECTID && a.NAAM == b.NAAM;
}

// The start marker, then one line for each field in print order: date, status, remark, last
// change, employee, manager, project, name.
const char kOneRecord[] = "=+=\n2026-12-07\nR\nWeek compleet\n2026-12-11 17:02:11\n2\n3\n0\n"
                          "Jan Jansen\n";

TEST(WeekStateFile, PrintsMarkersAndFieldsInTheirOrder) {
    // An empty list prints only the end marker, with no line end after it.
    EXPECT_EQ(print({}), "=-=");
    EXPECT_EQ(print({state(2, "2026-12-07", "R", "Week compleet")}),
              std::string(kOneRecord) + "=-=");
}

struct ParseCase {
    const char* name;
    std::string bytes;
    WeekStateFileResult result;
    size_t records;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << c.name;
}

class WeekStateFileParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WeekStateFileParse, ReadsWhatTheFormatAllows) {
    const ParseCase& c = GetParam();
    WeekStateFileContents contents = parseWeekStateFile(c.bytes);
    EXPECT_EQ(contents.result, c.result);
    EXPECT_EQ(contents.records.size(), c.records);
}

const std::string kRecord = kOneRecord;

// The records count includes records completed before the point where the file turned malformed.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeekStateFileParse,
    ::testing::Values(
        ParseCase{"EndMarkerAlone", "=-=", WeekStateFileResult::Ok, 0},
        ParseCase{"OneRecord", kRecord + "=-=", WeekStateFileResult::Ok, 1},
        ParseCase{"TwoRecords", kRecord + kRecord + "=-=", WeekStateFileResult::Ok, 2},
        ParseCase{"CrLfLineEnds", "=+=\r\n2026-12-07\r\nR\r\n\r\nx\r\n2\r\n3\r\n0\r\nJan\r\n=-=",
                  WeekStateFileResult::Ok, 1},
        ParseCase{"EmptyFile", "", WeekStateFileResult::Malformed, 0},
        ParseCase{"LineEndAfterEndMarker", kRecord + "=-=\n", WeekStateFileResult::Malformed, 1},
        ParseCase{"TextAfterEndMarker", "=-=\nx", WeekStateFileResult::Malformed, 0},
        ParseCase{"NoEndMarker", kRecord, WeekStateFileResult::Malformed, 1},
        ParseCase{"CutShortInARecord", kRecord + "=+=\n2026-12-14\nR\n",
                  WeekStateFileResult::Malformed, 1},
        ParseCase{"EndMarkerInsideARecordDropsIt",
                  kRecord + "=+=\n2026-12-14\nR\n=-=", WeekStateFileResult::Ok, 1},
        ParseCase{"StartMarkerInsideARecord",
                  "=+=\n2026-12-14\n" + kRecord + "=-=", WeekStateFileResult::Malformed, 0},
        ParseCase{"StrayLineInPlaceOfAMarker",
                  kRecord + "extra\n" + kRecord + "=-=", WeekStateFileResult::Malformed, 1},
        ParseCase{"NineFieldLines",
                  "=+=\n1\n2\n3\n4\n5\n6\n7\n8\n9\n=-=", WeekStateFileResult::Malformed, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Leading spaces are skipped, trailing text is ignored, and the out-of-range 99999999999 is
// clamped to INT_MAX.
TEST(WeekStateFile, ReadsIntegersAsTheCLibraryDoes) {
    WeekStateFileContents contents =
        parseWeekStateFile("=+=\nd\ns\n\nm\n  42abc\n-7\n99999999999\nn\n=-=");
    ASSERT_EQ(contents.records.size(), 1u);
    EXPECT_EQ(contents.records[0].MEDEWERKERID, 42);
    EXPECT_EQ(contents.records[0].BEHEERDERID, -7);
    EXPECT_EQ(contents.records[0].PROJECTID, INT_MAX);
}

// Escaping keeps every field on one line, including line breaks, backslashes, an embedded NUL and
// texts that look like markers, and unescaping restores them byte for byte.
TEST(WeekStateFile, TextsWithLineBreaksBackslashesAndMarkersReadBackAsTheyWere) {
    std::vector<EmployeeWeekstate> states = {
        state(1, "2026-11-30", "W", "Reistijd ontbreekt,\ngraag aanvullen\r\n"),
        state(2, "2026-12-07", "R", "=-="),
        state(3, "2026-12-07", "G", "C:\\temp\\new", "=+="),
        state(4, "=x", "\\n", "\\", "\n"),
        state(5, "", "", std::string("a\0b", 3), "ends with \\"),
    };
    std::string bytes = print(states);
    WeekStateFileContents contents = parseWeekStateFile(bytes);
    ASSERT_EQ(contents.result, WeekStateFileResult::Ok) << bytes;
    ASSERT_EQ(contents.records.size(), states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        EXPECT_TRUE(sameState(contents.records[i], states[i])) << "record " << i;
    }
    // Nine lines a record and the end marker: no field spills onto a line of its own.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 9 * 5);
}

// Windows writes CR LF, Linux LF; either file reads back on either system, and a CR or LF inside
// a remark stays escaped on its line.
TEST(WeekStateFile, BothLineEndsReadBackAsTheyWere) {
    // The CRs inside the remark are escaped, so with "\n" line ends the file holds no CR byte, and
    // with "\r\n" exactly one per line.
    const std::vector<EmployeeWeekstate> states = {
        state(1, "2026-11-30", "W", "Reistijd ontbreekt,\r\ngraag aanvullen\r"),
        state(2, "2026-12-07", "R", "", "Jürgen Ærø"),
    };
    for (const std::string lineEnd : {"\n", "\r\n"}) {
        const std::string bytes = print(states, lineEnd.c_str());
        const std::size_t lines = std::count(bytes.begin(), bytes.end(), '\n');
        EXPECT_EQ(lines, 9u * states.size()) << bytes;
        const std::size_t crs = std::count(bytes.begin(), bytes.end(), '\r');
        EXPECT_EQ(crs, lineEnd == "\r\n" ? lines : 0u) << bytes;
        WeekStateFileContents contents = parseWeekStateFile(bytes);
        ASSERT_EQ(contents.result, WeekStateFileResult::Ok) << bytes;
        ASSERT_EQ(contents.records.size(), states.size());
        for (size_t i = 0; i < states.size(); ++i) {
            EXPECT_TRUE(sameState(contents.records[i], states[i])) << "record " << i;
        }
    }
}

TEST(WeekStateFile, UnknownEscapesAreKeptAsTheyStand) {
    // The unknown escape "\t" and a lone trailing backslash are kept as they stand.
    EXPECT_EQ(unescapeWeekStateField("a\\tb\\"), "a\\tb\\");
    // The escaped backslash becomes one backslash, and the n after it stays a plain letter.
    EXPECT_EQ(unescapeWeekStateField("x\\\\n"), "x\\n");
    // Only the leading "=" is escaped, so a field cannot pass for a marker; later "=" characters
    // are left alone.
    EXPECT_EQ(escapeWeekStateField("=a=b"), "\\=a=b");
}

} // namespace
