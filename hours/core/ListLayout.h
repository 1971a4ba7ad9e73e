#pragma once
// The project list's own decisions without a window: where the rows of a tab lie one under the
// other (below the count line when it shows), which rows reach into a stretch of the list, where
// to scroll to bring a row into view, the tab bar's tabs, what a click on a row does and what
// showing a tab does to each row.
#include "hours/core/HoursRows.h"
#include "hours/core/RowGeometry.h"

#include <cstddef>
#include <vector>

// A row visible in the current tab: its position among the loaded rows and where it lies in the
// list (list coordinates).
struct ListSlot {
    std::size_t row = 0;
    int top = 0;
    int height = 0;
};

struct ListArrangement {
    std::vector<ListSlot> slots;
    bool messageLine = true; // the count line (or "no projects found") above the rows
    int contentHeight = 0;
};

// Places `visible` (rows with their heights, in list order) one under the other; neighbours
// share their frame's line. The count line shows when `countTextShown` or no row is visible.
ListArrangement arrangeList(std::vector<ListSlot> visible, bool countTextShown);

// Slots [from, to) of those reaching below `fromY` whose top lies above `toY`.
struct SlotRange {
    std::size_t from = 0;
    std::size_t to = 0;
};
// The first slot that reaches below y (slots.size() when none).
std::size_t firstSlotBelow(const std::vector<ListSlot>& slots, int y);
SlotRange slotsBetween(const std::vector<ListSlot>& slots, int fromY, int toY);
// The rows that hold lent widgets: the visible part and one view height above and below it, so
// that scrolling shows rows that have their widgets.
SlotRange slotsLentWidgets(const std::vector<ListSlot>& slots, int viewTop, int viewHeight);
// The slot a click at y falls in; slots.size() when none.
std::size_t slotAt(const std::vector<ListSlot>& slots, int y);

// The list scrolls by lines of this many pixels.
constexpr int kListScrollLine = 12;
// Where the list's view should start to show a row at [top, top + height) whole: -1 when it is in
// view already; a row lower than the view is shown from its top.
int scrollTargetFor(int top, int height, int viewTop, int viewHeight);

// The tab bar above the list: three tabs 60 pixels wide, 62 apart.
constexpr int kListTabs = 3;
constexpr int kTabBarHeight = 22;
constexpr int kTabWidth = 60;
inline int tabLeft(int tab) {
    return 3 + 62 * tab;
}
inline int tabLabelLeft(int tab, int labelWidth) {
    return tabLeft(tab) + (kTabWidth - labelWidth) / 2 + 1;
}
// The translation key of a tab's label.
const char* tabLabelKey(ListTab tab);
// The Results tab shows while a search marked rows, and while it is the tab shown.
bool resultsTabShown(bool anyMatched, ListTab current);
// The tab a click at (x, y) on the bar hits; -1 when none. Results counts only when
// `resultsShown` (a search marked rows).
int tabAt(int x, int y, bool resultsShown);

// What a click on a row does.
enum class RowAction : int {
    None = 0,
    AddTimerTime = 1, // the timer box's "add": the elapsed time into the day field
    CancelTimer = 2,
    StartTimer = 3,
    EditorClick = 4, // passed on to the editor's tab strip
    ShowSummary = 5, // closes the editor
    OpenEditor = 6,
    Toggle = 7, // opens or closes the row
};
RowAction rowClickAction(RowHit hit, RowState state, int entryCount);

// What the row's toggle does (the toggle or a click on the row): a collapsed row opens (and gets
// a day field), an open one closes only where the tab shows its toggle (All, and Results for a
// row the search marked), an editor closes to the summary.
RowState toggledState(RowState state, ListTab tab, bool matched);

// What showing tab `tab` does to a row: rows with entries open on Recent, summaries close on All,
// and rows a search marked close on Results.
enum class TabRowChange : int { Keep = 0, ToSummary = 1, Collapse = 2 };
TabRowChange tabRowChange(ListTab tab, RowState state, bool hasEntries, bool matched);
