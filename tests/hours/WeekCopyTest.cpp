// "Copy last week" without a window: which rows and days get which hours of the week before.
#include "hours/core/WeekCopy.h"
#include "hours/core/Calendar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One hour entry of the week before: its date, its hours and its extra field values by name.
struct Entry {
    std::string date;
    double hours;
    TextPairs fields;
};

// One booking line: its booking id, which becomes the line's ID; a name shared with its project;
// the field names the line defines; and its entries.
struct Line {
    int booking;
    std::string name;
    std::vector<std::string> fields; // NAAM; "ACTIVITEIT" is a choice of 1, 2 and 3
    std::vector<Entry> entries;
};

// Builds the tree the service answers with. It has one customer ("K") holding, for each line, a
// project ("P") of the same name whose single child is the booking line with its fields and
// entries. ACTIVITEIT is the only choice field. The third case below shows that an entry value of
// "2" matches the second pair, at index 1; every other field is free text.
ProjectdataResult tree(const std::vector<Line>& lines) {
    ProjectdataResult result;
    auto customer = std::make_unique<ProjectData>();
    customer->TYPE = "K";
    customer->NAAM = "Klant";
    for (const Line& l : lines) {
        auto project = std::make_unique<ProjectData>();
        project->TYPE = "P";
        project->NAAM = l.name;
        auto line = std::make_unique<ProjectData>();
        line->ID = l.booking;
        line->NAAM = l.name;
        for (const std::string& name : l.fields) {
            auto field = std::make_unique<FieldInfo>();
            field->NAAM = name;
            field->TYPE = name == "ACTIVITEIT" ? "int(2)" : "varchar(20)";
            if (name == "ACTIVITEIT") {
                field->options = TextPairs{{"Analyse", "1"}, {"Bouw", "2"}, {"Test", "3"}};
            }
            line->FIELDS.push_back(std::move(field));
        }
        // Entry ids start at ten times the booking plus one, so 5001's entries are 50011, 50012
        // and so on, and no two lines share an id.
        int id = l.booking * 10;
        for (const Entry& e : l.entries) {
            auto entry = std::make_unique<HourEntry>();
            entry->ID = ++id;
            entry->RESOURCEID = l.booking;
            entry->DATUM = e.date;
            entry->UREN = e.hours;
            entry->extraFields = e.fields;
            line->UURDATA.push_back(std::move(entry));
        }
        project->DATA.push_back(std::move(line));
        customer->DATA.push_back(std::move(project));
    }
    result.rows.push_back(std::move(customer));
    return result;
}

// A copied row and day as "booking date hours [NAAM=text|#selection ...]".
std::string describe(const JournalInput& input) {
    std::string text =
        std::to_string(input.bookingId) + " " + input.date + " " + input.input.dayText;
    for (const PageInput& page : input.input.pages) {
        EXPECT_EQ(page.hoursText, "") << "the day field alone carries the hours";
        for (const ControlInput& control : page.controls) {
            if (control.isChoice && control.selection >= 0) {
                text += " " + control.name + "=#" + std::to_string(control.selection);
            } else if (!control.isChoice && !control.text.empty()) {
                text += " " + control.name + "=" + control.text;
            }
        }
    }
    return text;
}

// One scenario holds the Monday of the shown week, last week's tree, the shown week's tree, inputs
// typed but not saved, and whether the week is open. It then holds what the plan must give: its
// outcome, each copied row and day as describe() writes it, the sum of copied hours, the number of
// copied days, and the names of bookings that can no longer be booked.
struct Case {
    const char* name;
    std::string monday;
    std::vector<Line> last;
    std::vector<Line> shown;
    std::vector<JournalInput> kept;
    bool open;
    WeekCopyOutcome outcome;
    std::vector<std::string> copied;
    double hours;
    int days;
    std::vector<std::string> notBookable;
};

// A typed but unsaved day value of "1" on a booking and date, which marks that day as taken.
JournalInput keptDay(int booking, const std::string& date) {
    JournalInput input;
    input.bookingId = booking;
    input.date = date;
    input.input.hasDayField = true;
    input.input.dayText = "1";
    return input;
}

TEST(WeekCopyTest, DecidesEachRowAndDay) {
    const std::string mon = "2026-12-14";
    // The Monday is 2026-12-14 unless a case names another, so last week runs from 2026-12-07:
    // Monday 7 December gives Monday 14, and Wednesday 9 gives Wednesday 16. In the third case the
    // two Tuesday entries sum to 3.5 + 2.25 = 5.75. They agree on ACTIVITEIT "2", which becomes
    // the choice at index 1, but not on REFERENTIE, which is dropped; Thursday's single entry
    // keeps its R3. Sunday 6 December lies outside last week, and an entry of 0 hours does not
    // count.
    const std::vector<Case> cases = {
        {"empty days get last week's hours, weekday by weekday",
         mon,
         {{5001, "Algemeen", {}, {{"2026-12-07", 8, {}}, {"2026-12-09", 4, {}}}}},
         {{5001, "Algemeen", {}, {}}},
         {},
         true,
         WeekCopyOutcome::Copied,
         {"5001 2026-12-14 8.00", "5001 2026-12-16 4.00"},
         12,
         2,
         {}},
        {"a day that holds hours, or kept input, is left alone",
         mon,
         {{5001,
           "Algemeen",
           {},
           {{"2026-12-07", 8, {}}, {"2026-12-08", 8, {}}, {"2026-12-09", 8, {}}}}},
         {{5001, "Algemeen", {}, {{"2026-12-14", 2, {}}}}},
         {keptDay(5001, "2026-12-15")},
         true,
         WeekCopyOutcome::Copied,
         {"5001 2026-12-16 8.00"},
         8,
         1,
         {}},
        {"several entries give their sum; fields they agree on come along, the remark never",
         mon,
         {{5004,
           "Backend",
           {"REFERENTIE", "ACTIVITEIT", "OPMERKING"},
           {{"2026-12-08", 3.5, {{"REFERENTIE", "R1"}, {"ACTIVITEIT", "2"}, {"OPMERKING", "a"}}},
            {"2026-12-08", 2.25, {{"REFERENTIE", "R2"}, {"ACTIVITEIT", "2"}, {"OPMERKING", "a"}}},
            {"2026-12-10", 1, {{"REFERENTIE", "R3"}, {"OPMERKING", "b"}}}}}},
         {{5004, "Backend", {"REFERENTIE", "ACTIVITEIT", "OPMERKING"}, {}}},
         {},
         true,
         WeekCopyOutcome::Copied,
         {"5004 2026-12-15 5.75 ACTIVITEIT=#1", "5004 2026-12-17 1.00 REFERENTIE=R3"},
         6.75,
         2,
         {}},
        {"a field the project no longer has, or an option it no longer offers, stays behind",
         mon,
         {{5004, "Backend", {}, {{"2026-12-07", 2, {{"KM", "12"}, {"ACTIVITEIT", "7"}}}}}},
         {{5004, "Backend", {"ACTIVITEIT"}, {}}},
         {},
         true,
         WeekCopyOutcome::Copied,
         {"5004 2026-12-14 2.00"},
         2,
         1,
         {}},
        {"a locked week gets nothing",
         mon,
         {{5001, "Algemeen", {}, {{"2026-12-07", 8, {}}}}},
         {{5001, "Algemeen", {}, {}}},
         {},
         false,
         WeekCopyOutcome::WeekLocked,
         {},
         0,
         0,
         {}},
        {"a week before without hours",
         mon,
         {{5001, "Algemeen", {}, {{"2026-12-06", 8, {}}, {"2026-12-07", 0, {}}}}},
         {{5001, "Algemeen", {}, {}}},
         {},
         true,
         WeekCopyOutcome::NothingLastWeek,
         {},
         0,
         0,
         {}},
        {"a project no longer bookable is named and skipped",
         mon,
         {{5001, "Algemeen", {}, {{"2026-12-07", 8, {}}}},
          {5009, "Archief", {}, {{"2026-12-07", 1, {}}, {"2026-12-08", 1, {}}}}},
         {{5001, "Algemeen", {}, {}}},
         {},
         true,
         WeekCopyOutcome::Copied,
         {"5001 2026-12-14 8.00"},
         8,
         1,
         {"Archief"}},
        {"every day taken: nothing to copy",
         mon,
         {{5001, "Algemeen", {}, {{"2026-12-07", 8, {}}}},
          {5009, "Archief", {}, {{"2026-12-07", 1, {}}}}},
         {{5001, "Algemeen", {}, {{"2026-12-14", 8, {}}}}},
         {},
         true,
         WeekCopyOutcome::NothingToCopy,
         {},
         0,
         0,
         {"Archief"}},
        {"across a year's end: last week's Friday 25 December gives Friday 1 January",
         "2026-12-28",
         {{5001,
           "Algemeen",
           {},
           {{"2026-12-21", 1, {}}, {"2026-12-25", 2, {}}, {"2026-12-27", 3, {}}}}},
         {{5001, "Algemeen", {}, {}}},
         {},
         true,
         WeekCopyOutcome::Copied,
         {"5001 2026-12-28 1.00", "5001 2027-01-01 2.00", "5001 2027-01-03 3.00"},
         6,
         3,
         {}},
        {"the week after a year's end: Thursday 31 December gives Thursday 7 January",
         "2027-01-04",
         {{5001, "Algemeen", {}, {{"2026-12-31", 4, {}}, {"2027-01-01", 5, {}}}}},
         {{5001, "Algemeen", {}, {}}},
         {},
         true,
         WeekCopyOutcome::Copied,
         {"5001 2027-01-07 4.00", "5001 2027-01-08 5.00"},
         9,
         2,
         {}},
        {"summer time ends on Sunday 25 October: the day after it is still a whole week later",
         "2026-10-26",
         {{5001, "Algemeen", {}, {{"2026-10-24", 1, {}}, {"2026-10-25", 2, {}}}}},
         {{5001, "Algemeen", {}, {}}},
         {},
         true,
         WeekCopyOutcome::Copied,
         {"5001 2026-10-31 1.00", "5001 2026-11-01 2.00"},
         3,
         2,
         {}},
        {"summer time begins on Sunday 28 March: Monday 22 March gives Monday 29 March",
         "2027-03-29",
         {{5001, "Algemeen", {}, {{"2027-03-22", 7.5, {}}, {"2027-03-28", 1, {}}}}},
         {{5001, "Algemeen", {}, {}}},
         {},
         true,
         WeekCopyOutcome::Copied,
         {"5001 2027-03-29 7.50", "5001 2027-04-04 1.00"},
         8.5,
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectdataResult last = tree(c.last);
        const ProjectdataResult shown = tree(c.shown);
        // The known days are all seven from the Monday, so any empty day of the shown week may
        // receive hours.
        const WeekCopy copy =
            planWeekCopy(last, shown, c.monday, c.open, c.kept, datesFrom(c.monday, 7));
        EXPECT_EQ(copy.outcome, c.outcome);
        std::vector<std::string> copied;
        for (const JournalInput& input : copy.inputs) {
            copied.push_back(describe(input));
            // Every copy goes to page entry id 0, the new-entry page, and never into an entry that
            // exists.
            EXPECT_EQ(input.pageEntryIds, std::vector<int>{0}) << "the page \"+\"";
        }
        EXPECT_EQ(copied, c.copied);
        // The expected total is compared with a tolerance, as it is a sum of doubles, such as 5.75
        // + 1 = 6.75.
        EXPECT_DOUBLE_EQ(copy.hours, c.hours);
        EXPECT_EQ(copy.days, c.days);
        // notBookable names each booking once, even one with entries on two days, as Archief has.
        EXPECT_EQ(copy.notBookable, c.notBookable);
    }
}

// Read from this computer while the server does not answer: a day of the shown week that is not
// known may hold hours and is left alone, and a project missing from what was kept still counts
// as bookable (with last week's field definitions).
TEST(WeekCopyTest, FromThisComputerOnlyKnownDaysAndNoGuessedRefusals) {
    // Last week holds Monday 7 December and Friday 11 December, each with its own TICKET.
    const ProjectdataResult last = tree(
        {{5006,
          "Support",
          {"TICKET"},
          {{"2026-12-07", 6, {{"TICKET", "SUP-1"}}}, {"2026-12-11", 6, {{"TICKET", "SUP-5"}}}}}});
    // The shown tree is empty, so booking 5006 is missing from it.
    const ProjectdataResult shown = tree({});
    // Only Monday to Thursday are known days, so Friday 18 December gets nothing. With false as
    // the last argument, the missing booking is still copied, and its TICKET field comes along by
    // last week's definition.
    const WeekCopy copy =
        planWeekCopy(last, shown, "2026-12-14", true, {}, datesFrom("2026-12-14", 4), false);
    ASSERT_EQ(copy.inputs.size(), 1u);
    EXPECT_EQ(describe(copy.inputs[0]), "5006 2026-12-14 6.00 TICKET=SUP-1");
    EXPECT_TRUE(copy.notBookable.empty());
}

} // namespace
