// Tab's walk over the week panel and Enter from day field to day field, without a window.
#include "hours/core/TabStops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// describe() writes each stop as its short name, looked up by the kind's numeric value, followed
// by its index when that is not negative. For example, a day stop on row 4 reads "day4". kNames
// must follow the order of the kinds.
std::string describe(const std::vector<TabStop>& stops) {
    static const char* kNames[] = {"prev", "bar",  "next",   "search", "copy", "list",
                                   "day",  "edit", "submit", "web",    "save"};
    std::string text;
    for (const TabStop& stop : stops) {
        text += text.empty() ? "" : " ";
        text += kNames[static_cast<int>(stop.kind)];
        if (stop.index >= 0) {
            text += std::to_string(stop.index);
        }
    }
    return text;
}

// A day field takes the keys only when it exists, its row is not collapsed, the week is open and
// the row has fewer than two entries.
TEST(TabStops, DayFieldsThatTakeTheKeys) {
    struct Case {
        bool hasDayField;
        RowState state;
        bool weekOpen;
        int entryCount;
        bool takes;
    } cases[] = {
        {true, RowState::Summary, true, 1, true},
        {true, RowState::Editing, true, 0, true},
        {true, RowState::Collapsed, true, 1, false}, // folded: the field is not shown
        {false, RowState::Summary, true, 1, false},
        {true, RowState::Summary, false, 1, false}, // a locked week
        {true, RowState::Summary, true, 2, false},  // several entries: the editor's pages
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayFieldTakesKeys(c.hasDayField, c.state, c.weekOpen, c.entryCount), c.takes)
            << c.hasDayField << static_cast<int>(c.state) << c.weekOpen << c.entryCount;
        // Editability leaves out the field and the row state and depends only on an open week and
        // fewer than two entries.
        EXPECT_EQ(dayFieldEditable(c.weekOpen, c.entryCount), c.weekOpen && c.entryCount < 2);
    }
}

// Of these rows only row 0 and row 4 give day stops. Row 1 is collapsed, row 2 has three entries
// and row 3 has no field. Editor stops come after the list and day stops; a locked week drops the
// day stops but keeps the editor's.
TEST(TabStops, TheWalkOverThePanel) {
    const std::vector<StopRow> rows = {
        {true, RowState::Summary, 1},  {true, RowState::Collapsed, 1}, {true, RowState::Editing, 3},
        {false, RowState::Summary, 0}, {true, RowState::Editing, 1},
    };
    struct Case {
        bool weekOpen;
        int editorFields;
        const char* stops;
    } cases[] = {
        {true, 0, "prev bar next search copy list day0 day4 submit web save"},
        {true, 2, "prev bar next search copy list day0 day4 edit0 edit1 submit web save"},
        {false, 1, "prev bar next search copy list edit0 submit web save"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(tabStops(rows, c.weekOpen, c.editorFields)), c.stops);
    }
    // Without rows only the fixed stops remain, in the same order.
    EXPECT_EQ(describe(tabStops({}, true, 0)), "prev bar next search copy list submit web save");
}

// From row 0, the next field that takes keys is row 3, because row 1 is collapsed and row 2 has
// two entries. From row 3 nothing follows, so the answer is -1. A start of -1 or a locked week
// also gives -1.
TEST(TabStops, EnterGoesToTheNextDayField) {
    const std::vector<StopRow> rows = {
        {true, RowState::Summary, 1},
        {true, RowState::Collapsed, 1},
        {true, RowState::Summary, 2},
        {true, RowState::Summary, 0},
    };
    struct Case {
        int from;
        bool weekOpen;
        int next;
    } cases[] = {
        {0, true, 3}, {3, true, -1}, {-1, true, -1}, {0, false, -1}, {1, true, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nextDayFieldRow(rows, c.from, c.weekOpen), c.next) << c.from;
    }
}

} // namespace
