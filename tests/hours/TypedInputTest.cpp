// Typed input kept between runs: which rows' input is unsaved, where kept input goes back into the
// rows of a later start and which rows it marks, and the date a start shows.
#include "hours/core/TypedInput.h"
#include "hours/core/WeekSession.h"
#include "l10n/Translations.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDay = "2026-12-17";

struct Entry {
    int id;
    const char* date;
    double hours;
};

// A row of the loaded period as a reload makes it, with a remark field on its pages.
SessionRow makeRow(int booking, const std::vector<Entry>& entries, bool locked = false) {
    RowSource source;
    source.path = {{true, "P1", "Project " + std::to_string(booking)}};
    source.project.ID = booking;
    source.project.bookingId = booking;
    auto remark = std::make_unique<FieldInfo>();
    remark->NAAM = "OPMERKING";
    source.project.FIELDS.push_back(std::move(remark));
    for (const Entry& e : entries) {
        auto entry = std::make_unique<HourEntry>();
        entry->ID = e.id;
        entry->RESOURCEID = booking;
        entry->DATUM = e.date;
        entry->UREN = e.hours;
        source.project.UURDATA.push_back(std::move(entry));
    }
    return loadedRow(std::move(source), kDay, locked);
}

// Input as a row of an earlier run left it: its pages' entries, day text and pages' hours.
JournalInput kept(int booking, const char* date, std::vector<int> pageEntryIds, bool hasDay,
                  const std::string& dayText, std::vector<std::string> pageHours,
                  const std::string& remark = "") {
    JournalInput input;
    input.bookingId = booking;
    input.date = date;
    input.pageEntryIds = std::move(pageEntryIds);
    input.input.hasDayField = hasDay;
    input.input.dayText = dayText;
    for (const std::string& hours : pageHours) {
        PageInput page;
        page.hoursText = hours;
        page.controls.push_back({"OPMERKING", false, remark, -1});
        input.input.pages.push_back(page);
    }
    return input;
}

TEST(TypedInput, UnsavedInputIsWhatASaveWouldSend) {
    // (Moved in: a copy of a row's project starts without its entries.)
    std::vector<SessionRow> rows;
    rows.push_back(makeRow(5001, {{9001, kDay, 8}}));         // day field changed
    rows.push_back(makeRow(5002, {{9002, kDay, 2}}));         // untouched
    rows.push_back(makeRow(5003, {{9004, "2026-12-15", 3}})); // page "+" given hours
    rows.push_back(makeRow(5004, {})); // no entry in the period: the day field only
    rows[0].input.dayText = "6";
    rows[2].input.pages.back().hoursText = "1.5";
    rows[3].input.hasDayField = true;
    rows[3].input.dayText = "2";

    const std::vector<JournalInput> inputs = unsavedInput(rows, kDay);
    ASSERT_EQ(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].bookingId, 5001);
    EXPECT_EQ(inputs[0].date, kDay);
    EXPECT_EQ(inputs[0].pageEntryIds, (std::vector<int>{9001, 0}));
    EXPECT_EQ(inputs[0].input.dayText, "6");
    EXPECT_EQ(inputs[1].bookingId, 5003);
    EXPECT_EQ(inputs[1].input.pages.back().hoursText, "1.5");
    EXPECT_EQ(inputs[2].bookingId, 5004);
    EXPECT_TRUE(inputs[2].input.hasDayField);
    EXPECT_TRUE(inputs[2].pageEntryIds.empty());

    // Once the input equals what the service holds, nothing is kept.
    rows[0].input.dayText = "8.00";
    rows[2].input.pages.back().hoursText = "";
    rows[3].input.dayText = "";
    EXPECT_TRUE(unsavedInput(rows, kDay).empty());
}

// What a row of the new start shows after the kept input of an earlier run went back into it.
TEST(TypedInput, KeptInputGoesBackToTheSameEntriesOnly) {
    struct Case {
        const char* name;
        std::vector<Entry> serverNow; // the row's entries when the program starts again
        JournalInput input;
        bool locked;
        bool marked;
        std::string dayText;                // the day field after it
        std::vector<std::string> pageHours; // each page's hours after it
        std::string firstRemark;            // the first page's remark after it
    };
    const Case cases[] = {
        {"day field of the same entry",
         {{9001, kDay, 8}},
         kept(5001, kDay, {9001, 0}, true, "6", {"8.00", ""}),
         false,
         true,
         "6",
         {"8.00", ""},
         ""},
        {"a page of the same entry with its remark",
         {{9001, kDay, 8}},
         kept(5001, kDay, {9001, 0}, true, "8.00", {"7.5", ""}, "overleg"),
         false,
         true,
         "8.00",
         {"7.5", ""},
         "overleg"},
        {"page + into page +",
         {{9001, kDay, 8}},
         kept(5001, kDay, {9001, 0}, true, "8.00", {"8.00", "2"}),
         false,
         true,
         "8.00",
         {"8.00", "2"},
         ""},
        {"a row without entries gets its day field back",
         {},
         kept(5001, kDay, {}, true, "3", {}),
         false,
         true,
         "3",
         {},
         ""},
        {"the server has another entry on the day now: the day field would mean another change",
         {{9001, kDay, 8}, {9005, kDay, 1}},
         kept(5001, kDay, {9001, 0}, true, "6", {"8.00", ""}),
         false,
         false,
         "9.00",
         {"8.00", "1.00", ""},
         ""},
        {"pages follow their entries when the server's order changed",
         {{9007, kDay, 1}, {9001, kDay, 8}},
         kept(5001, kDay, {9001, 9007, 0}, true, "9.00", {"6", "1.00", ""}),
         false,
         true,
         "9.00",
         {"1.00", "6", ""},
         ""},
        {"the entry was deleted on the server meanwhile: its page has no place",
         {},
         kept(5001, kDay, {9001, 0}, false, "", {"6", ""}),
         false,
         false,
         "",
         {},
         ""},
        {"the server holds the typed value already",
         {{9001, kDay, 6}},
         kept(5001, kDay, {9001, 0}, true, "6", {"6", ""}),
         false,
         false,
         "6.00",
         {"6.00", ""},
         ""},
        {"input of another date stays where it is",
         {{9001, kDay, 8}},
         kept(5001, "2026-12-16", {9001, 0}, true, "6", {"8.00", ""}),
         false,
         false,
         "8.00",
         {"8.00", ""},
         ""},
        {"another row's input",
         {{9001, kDay, 8}},
         kept(5099, kDay, {0}, true, "6", {""}),
         false,
         false,
         "8.00",
         {"8.00", ""},
         ""},
        {"a locked week takes nothing",
         {{9001, kDay, 8}},
         kept(5001, kDay, {9001}, true, "6", {"8.00"}),
         true,
         false,
         "8.00",
         {"8.00"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SessionRow> rows;
        rows.push_back(makeRow(5001, c.serverNow, c.locked));
        const RowInput before = rows[0].input;
        EXPECT_EQ(restoreInput(rows, {c.input}, kDay, c.locked), c.marked ? 1 : 0);
        const SessionRow& row = rows[0];
        EXPECT_EQ(row.restored, c.marked);
        EXPECT_EQ(row.input.dayText, c.dayText);
        std::vector<std::string> hours;
        for (const PageInput& page : row.input.pages) {
            hours.push_back(page.hoursText);
        }
        EXPECT_EQ(hours, c.pageHours);
        if (!row.input.pages.empty()) {
            EXPECT_EQ(row.input.pages.front().controls.at(0).text, c.firstRemark);
        }
        // A discard has what the row showed before to go back to.
        if (c.marked) {
            EXPECT_EQ(row.loadedInput.dayText, before.dayText);
            EXPECT_EQ(row.loadedInput.pages.size(), before.pages.size());
        }
    }
}

TEST(TypedInput, AStartShowsTheDateOfTheKeptInput) {
    struct Case {
        std::vector<const char*> keptDates;
        const char* shown;
    };
    const Case cases[] = {
        {{}, kDay},
        {{kDay}, kDay},
        {{"2026-12-10", kDay}, kDay},                 // today's input comes first
        {{"2026-12-10", "2026-12-14"}, "2026-12-14"}, // else the latest
        {{"2027-01-04"}, "2027-01-04"},
    };
    for (const Case& c : cases) {
        std::vector<JournalInput> inputs;
        for (const char* date : c.keptDates) {
            inputs.push_back(kept(5001, date, {0}, true, "1", {""}));
        }
        EXPECT_EQ(startDateWithInput(inputs, kDay), c.shown);
    }
}

} // namespace

// A row has one mark: what waits for the user comes before what only waits for the server.
TEST(TypedInput, ARowsMarkAndItsTexts) {
    struct Case {
        bool conflict;
        bool restored;
        bool waiting;
        RowMark mark;
        const char* key;
        const char* tipKey;
    };
    const Case cases[] = {
        {false, false, false, RowMark::None, "", ""},
        {false, false, true, RowMark::Waiting, "hw_row_waiting", "hw_row_waiting_tip"},
        {false, true, false, RowMark::NotSaved, "hw_row_restored", "hw_row_restored_tip"},
        {false, true, true, RowMark::NotSaved, "hw_row_restored", "hw_row_restored_tip"},
        {true, false, true, RowMark::Conflict, "hw_row_conflict", "hw_row_conflict_tip"},
        {true, true, true, RowMark::Conflict, "hw_row_conflict", "hw_row_conflict_tip"},
    };
    const char* root = std::getenv("HL_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    hltest::ScopedWorkingDirectory inSource(root);
    Translations texts;
    ASSERT_TRUE(texts.loadLanguageList(kLanguageListPath));
    for (const Case& c : cases) {
        const RowMark mark = rowMark(c.conflict, c.restored, c.waiting);
        EXPECT_EQ(mark, c.mark) << c.conflict << c.restored << c.waiting;
        EXPECT_EQ(rowMarkKey(mark), c.key);
        EXPECT_EQ(rowMarkTipKey(mark), c.tipKey);
        // Both texts are shipped in every language.
        for (const char* language : {"en", "nl"}) {
            ASSERT_EQ(texts.selectLanguage(language), LanguageResult::Selected);
            for (const std::string& key : {rowMarkKey(mark), rowMarkTipKey(mark)}) {
                if (!key.empty()) {
                    EXPECT_NE(texts.translate(key), "$(" + key + ")") << language << " " << key;
                }
            }
        }
    }
}
