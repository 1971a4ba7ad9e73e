// The project list's decisions without a window: where rows lie, which of them a stretch of the
// list reaches, where to scroll, the tab bar's clicks, what a click on a row does and what a tab
// does to the rows.
#include "hours/core/ListLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Slots get row numbers 0, 2, 4 and so on, with top 0; arrangeList fills in the tops. The even row
// numbers let the test see that each slot keeps its row instead of being renumbered.
std::vector<ListSlot> rowsOf(const std::vector<int>& heights) {
    std::vector<ListSlot> rows;
    for (std::size_t k = 0; k < heights.size(); ++k) {
        rows.push_back({k * 2, 0, heights[k]}); // every other row hidden by the tab
    }
    return rows;
}

std::vector<int> topsOf(const ListArrangement& list) {
    std::vector<int> tops;
    for (const ListSlot& slot : list.slots) {
        tops.push_back(slot.top);
    }
    return tops;
}

// A row's top line is the line above it, so each row adds height-1. With the count line, the first
// row starts at 24, inside the 25-pixel line, and the content is 25 plus the sum of height-1 over
// the rows. Without it, rows start at 0. The message line shows when there are no rows or when the
// count text is asked for.
TEST(ListLayout, RowsShareTheirFrameLineBelowTheCountLine) {
    struct Case {
        const char* what;
        std::vector<int> heights;
        bool countText;
        bool messageLine;
        std::vector<int> tops;
        int contentHeight;
    };
    const Case cases[] = {
        {"no rows: the line says none were found", {}, false, true, {}, 25},
        {"count line above the rows", {50, 30}, true, true, {24, 73}, 25 + 49 + 29},
        {"no count line: rows from the top", {50, 30, 95}, false, false, {0, 49, 78}, 49 + 29 + 94},
    };
    for (const Case& c : cases) {
        const ListArrangement list = arrangeList(rowsOf(c.heights), c.countText);
        EXPECT_EQ(list.messageLine, c.messageLine) << c.what;
        EXPECT_EQ(topsOf(list), c.tops) << c.what;
        EXPECT_EQ(list.contentHeight, c.contentHeight) << c.what;
        for (std::size_t k = 0; k < list.slots.size(); ++k) {
            EXPECT_EQ(list.slots[k].row, k * 2) << c.what << ": the slot keeps its row";
        }
    }
}

// For clicks a slot owns top+1 through top+height-1, so a line two rows share goes to the upper
// one; none is slots.size(). Stretches are half-open, and a slot counts as spanning top to
// top+height: 74..103 misses slot 0, which ends at 74, but takes slot 2, which starts at 102.
TEST(ListLayout, ClicksAndStretchesFindTheRowsThere) {
    // Tops 24, 73, 102; bottoms (the shared lines) 74, 103, 197.
    const std::vector<ListSlot> slots = arrangeList(rowsOf({50, 30, 95}), true).slots;
    const std::size_t none = slots.size();
    struct Click {
        int y;
        std::size_t slot;
    };
    const Click clicks[] = {
        {0, none}, {24, none}, // the count line, and the first row's top line
        {25, 0},   {73, 0},    // the line two rows share belongs to the upper one
        {74, 1},   {196, 2},   {197, none},
    };
    for (const Click& c : clicks) {
        EXPECT_EQ(slotAt(slots, c.y), c.slot) << "y " << c.y;
    }
    struct Stretch {
        int from;
        int to;
        std::size_t first;
        std::size_t end;
    };
    const Stretch stretches[] = {
        {-100, 0, 0, 0}, {0, 25, 0, 1}, {73, 74, 0, 2}, {74, 103, 1, 3}, {300, 400, 3, 3},
    };
    for (const Stretch& s : stretches) {
        const SlotRange range = slotsBetween(slots, s.from, s.to);
        EXPECT_EQ(range.from, s.first) << s.from << ".." << s.to;
        EXPECT_EQ(range.to, s.end) << s.from << ".." << s.to;
    }
}

// The widget stretch runs one view height above and one below the view, half-open. A view at 0
// with height 300 gives -300..600, where row 20, starting at 600, falls outside.
TEST(ListLayout, WidgetsGoToTheViewAndOneViewHeightAboveAndBelow) {
    // 200 rows 31 pixels high, lines shared: row k at 30 k.
    const std::vector<ListSlot> slots = arrangeList(rowsOf(std::vector<int>(200, 31)), false).slots;
    struct Case {
        int viewTop;
        int viewHeight;
        std::size_t first;
        std::size_t end;
    };
    const Case cases[] = {
        {0, 300, 0, 20},      // nothing above the top
        {3000, 300, 89, 120}, // 2700..3600: row 89 reaches below 2700 by its shared line
        {5700, 300, 179, 200},
    };
    for (const Case& c : cases) {
        const SlotRange range = slotsLentWidgets(slots, c.viewTop, c.viewHeight);
        EXPECT_EQ(range.from, c.first) << "view at " << c.viewTop;
        EXPECT_EQ(range.to, c.end) << "view at " << c.viewTop;
    }
}

// A row already wholly in view gives -1, meaning no scroll. A row above the view gets its own top
// as the target, as does a row taller than the view, and a negative target is clamped to 0. The
// view height is 300 in every case.
TEST(ListLayout, ScrollsOnlyToBringARowWholeIntoView) {
    struct Case {
        const char* what;
        int top;
        int height;
        int viewTop;
        int target;
    };
    const Case cases[] = {
        {"in view", 120, 50, 100, -1},
        {"just fits at the bottom", 350, 50, 100, -1},
        {"above: its top at the view's top", 40, 50, 100, 40},
        {"cut at the bottom: its bottom a line above the view's", 380, 50, 100, 142},
        {"higher than the view: its top", 380, 400, 100, 380},
        {"never above the list", -5, 50, 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scrollTargetFor(c.top, c.height, c.viewTop, 300), c.target) << c.what;
    }
}

// x 3 and 64 fall between tabs, while 62 still belongs to tab 0. y 0 and 20 miss the bar, and x
// 160 answers as tab 2 only while results are shown.
TEST(ListLayout, TabBarClicks) {
    struct Case {
        int x;
        int y;
        bool results;
        int tab;
    };
    const Case cases[] = {
        {30, 10, false, 0}, {90, 10, false, 1},  {160, 10, true, 2}, {160, 10, false, -1},
        {64, 10, true, -1}, {3, 10, true, -1},   {62, 10, true, 0},  {30, 0, true, -1},
        {30, 20, true, -1}, {220, 10, true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tabAt(c.x, c.y, c.results), c.tab) << c.x << "," << c.y;
    }
}

// A click on the body toggles the row, except while its editor is open. The edit icon opens or
// closes the editor only when the day has entries; otherwise it counts as the body. The clock, the
// timer buttons and the editor act in the states tried here, and the timer box itself does
// nothing.
TEST(ListLayout, WhatAClickOnARowDoes) {
    struct Case {
        RowHit hit;
        RowState state;
        int entries;
        RowAction action;
    };
    const Case cases[] = {
        {RowHit::Body, RowState::Collapsed, 0, RowAction::Toggle},
        {RowHit::Body, RowState::Summary, 1, RowAction::Toggle},
        {RowHit::Body, RowState::Editing, 2, RowAction::None},
        {RowHit::EditIcon, RowState::Summary, 1, RowAction::OpenEditor},
        {RowHit::EditIcon, RowState::Editing, 2, RowAction::ShowSummary},
        // No entries on the day: no icon is drawn, so the click is on the row.
        {RowHit::EditIcon, RowState::Summary, 0, RowAction::Toggle},
        {RowHit::EditIcon, RowState::Editing, 0, RowAction::None},
        {RowHit::Clock, RowState::Editing, 1, RowAction::StartTimer},
        {RowHit::TimerAdd, RowState::Summary, 0, RowAction::AddTimerTime},
        {RowHit::TimerCancel, RowState::Summary, 0, RowAction::CancelTimer},
        {RowHit::TimerBox, RowState::Summary, 0, RowAction::None},
        {RowHit::Editor, RowState::Editing, 2, RowAction::EditorClick},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowClickAction(c.hit, c.state, c.entries), c.action)
            << "hit " << static_cast<int>(c.hit) << " state " << static_cast<int>(c.state)
            << " entries " << c.entries;
    }
}

// A collapsed row opens to its summary and an editing row falls back to it. An open summary folds
// only where a toggle is shown: on All, or on Results for a matched row.
TEST(ListLayout, WhatTheToggleDoes) {
    struct Case {
        RowState state;
        ListTab tab;
        bool matched;
        RowState next;
    };
    const Case cases[] = {
        {RowState::Collapsed, ListTab::Recent, false, RowState::Summary},
        {RowState::Collapsed, ListTab::All, false, RowState::Summary},
        {RowState::Summary, ListTab::All, false, RowState::Collapsed},
        {RowState::Summary, ListTab::Results, true, RowState::Collapsed},
        // No toggle shows there: the row stays open.
        {RowState::Summary, ListTab::Recent, true, RowState::Summary},
        {RowState::Summary, ListTab::Results, false, RowState::Summary},
        {RowState::Editing, ListTab::All, false, RowState::Summary},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toggledState(c.state, c.tab, c.matched), c.next)
            << "state " << static_cast<int>(c.state) << " tab " << static_cast<int>(c.tab);
    }
}

// Showing Recent opens collapsed rows that have entries, All folds open summaries, and Results
// folds a matched row even while it is being edited. The other cases keep the row as it is.
TEST(ListLayout, WhatShowingATabDoesToARow) {
    struct Case {
        ListTab tab;
        RowState state;
        bool hasEntries;
        bool matched;
        TabRowChange change;
    };
    const Case cases[] = {
        {ListTab::Recent, RowState::Collapsed, true, false, TabRowChange::ToSummary},
        {ListTab::Recent, RowState::Collapsed, false, true, TabRowChange::Keep},
        {ListTab::Recent, RowState::Editing, true, false, TabRowChange::Keep},
        {ListTab::All, RowState::Summary, true, false, TabRowChange::Collapse},
        {ListTab::All, RowState::Editing, true, false, TabRowChange::Keep},
        {ListTab::Results, RowState::Editing, true, true, TabRowChange::Collapse},
        {ListTab::Results, RowState::Summary, true, false, TabRowChange::Keep},
        {ListTab::Results, RowState::Collapsed, false, true, TabRowChange::Keep},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tabRowChange(c.tab, c.state, c.hasEntries, c.matched), c.change)
            << "tab " << static_cast<int>(c.tab) << " state " << static_cast<int>(c.state);
    }
}

} // namespace
