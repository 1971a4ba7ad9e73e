/*
 * Lays out the current tab's visible rows one under the other, each sharing its frame's bottom
 * line with the next, and answers position queries over that layout. arrangeList fills in the tops
 * that firstSlotBelow, slotsBetween, slotsLentWidgets and slotAt rely on: those binary-search on
 * tops and bottoms that rise from slot to slot. The rest are stateless decisions: where to scroll,
 * which tab a click hits, what a row click does and how a toggle or a tab change moves a row's
 * state.
 */
#include "hours/core/ListLayout.h"

#include <algorithm>

namespace {

// The count line's frame: rows start below it, sharing its bottom line.
constexpr int kMessageLineRowsTop = 24;
constexpr int kMessageLineHeight = 25;

} // namespace

// Example with the count line shown and heights 30 and 40: the first top is 24, the second is 24 +
// 29 = 53, and contentHeight is 25 + 29 + 39 = 93. Without the count line, the first top is 0 and
// the height starts at 0.
ListArrangement arrangeList(std::vector<ListSlot> visible, bool countTextShown) {
    ListArrangement list;
    list.slots = std::move(visible);
    list.messageLine = list.slots.empty() || countTextShown;
    int y = list.messageLine ? kMessageLineRowsTop : 0;
    list.contentHeight = list.messageLine ? kMessageLineHeight : 0;
    for (ListSlot& slot : list.slots) {
        slot.top = y;
        // Advancing by height - 1 makes the next row's top the same pixel as this row's bottom
        // line.
        y += slot.height - 1;
        list.contentHeight += slot.height - 1;
    }
    return list;
}

// partition_point needs the predicate to hold on a prefix only, which rising tops and heights
// give. A slot whose bottom edge equals y counts as above: with tops 24 and 53 and heights 30 and
// 40, y = 54 gives 1.
std::size_t firstSlotBelow(const std::vector<ListSlot>& slots, int y) {
    // Neighbours share a line, so the bottoms rise with the tops.
    const auto it = std::partition_point(slots.begin(), slots.end(), [y](const ListSlot& slot) {
        return slot.top + slot.height <= y;
    });
    return static_cast<std::size_t>(it - slots.begin());
}

SlotRange slotsBetween(const std::vector<ListSlot>& slots, int fromY, int toY) {
    SlotRange range;
    range.from = firstSlotBelow(slots, fromY);
    range.to = range.from;
    // range.from may already be slots.size(), which gives an empty range.
    while (range.to < slots.size() && slots[range.to].top < toY) {
        ++range.to;
    }
    return range;
}

SlotRange slotsLentWidgets(const std::vector<ListSlot>& slots, int viewTop, int viewHeight) {
    // The window spans three view heights: viewTop 100 with height 200 covers -100 to 500.
    return slotsBetween(slots, viewTop - viewHeight, viewTop + 2 * viewHeight);
}

std::size_t slotAt(const std::vector<ListSlot>& slots, int y) {
    const std::size_t k = firstSlotBelow(slots, y);
    // On a shared line, the upper slot wins: y = 53 finds slot 0 (bottom 54, top 24 < 53).
    return k < slots.size() && slots[k].top < y ? k : slots.size();
}

int scrollTargetFor(int top, int height, int viewTop, int viewHeight) {
    const int bottom = top + height;
    if (top >= viewTop && bottom <= viewTop + viewHeight) {
        return -1;
    }
    // A row reaching below the view that is shorter than it scrolls to show its bottom plus one
    // scroll line: top 300, height 50, view 0..200 gives 350 - 200 + 12 = 162. Taller rows and
    // rows above the view align to their top.
    const int target = bottom > viewTop + viewHeight && height < viewHeight
                           ? bottom - viewHeight + kListScrollLine
                           : top;
    return std::max(0, target);
}

const char* tabLabelKey(ListTab tab) {
    switch (tab) {
    case ListTab::Recent:
        return "tab_recent";
    case ListTab::All:
        return "tab_all";
    case ListTab::Results:
        break;
    }
    return "tab_results";
}

bool resultsTabShown(bool anyMatched, ListTab current) {
    return anyMatched || current == ListTab::Results;
}

// Both bounds are exclusive, so the 2-pixel gaps between tabs (lefts 3, 65, 127) hit nothing; x =
// 70 gives tab 1.
int tabAt(int x, int y, bool resultsShown) {
    if (y <= 0 || y >= 20) {
        return -1;
    }
    for (int tab = 0; tab < 3; ++tab) {
        if (tabLeft(tab) < x && x < tabLeft(tab) + kTabWidth) {
            return tab != static_cast<int>(ListTab::Results) || resultsShown ? tab : -1;
        }
    }
    return -1;
}

// A body click, or an edit icon on a row without entries, falls through to the last line: toggle,
// except while editing.
RowAction rowClickAction(RowHit hit, RowState state, int entryCount) {
    const bool editing = state == RowState::Editing;
    switch (hit) {
    case RowHit::TimerAdd:
        return RowAction::AddTimerTime;
    case RowHit::TimerCancel:
        return RowAction::CancelTimer;
    case RowHit::TimerBox:
        return RowAction::None;
    case RowHit::Clock:
        return RowAction::StartTimer;
    case RowHit::Editor:
        return RowAction::EditorClick;
    case RowHit::EditIcon:
        if (entryCount > 0) {
            return editing ? RowAction::ShowSummary : RowAction::OpenEditor;
        }
        break;
    case RowHit::Body:
        break;
    }
    return editing ? RowAction::None : RowAction::Toggle;
}

// A summary stays open on Recent and on Results for an unmatched row; an editing row always goes
// back to Summary.
RowState toggledState(RowState state, ListTab tab, bool matched) {
    switch (state) {
    case RowState::Collapsed:
        return RowState::Summary;
    case RowState::Summary:
        return tab == ListTab::All || (tab == ListTab::Results && matched) ? RowState::Collapsed
                                                                           : RowState::Summary;
    case RowState::Editing:
        break;
    }
    return RowState::Summary;
}

TabRowChange tabRowChange(ListTab tab, RowState state, bool hasEntries, bool matched) {
    if (tab == ListTab::Recent && state == RowState::Collapsed && hasEntries) {
        return TabRowChange::ToSummary;
    }
    // On Results, a matched row collapses from Editing as well as from Summary.
    if ((tab == ListTab::All && state == RowState::Summary) ||
        (tab == ListTab::Results && state != RowState::Collapsed && matched)) {
        return TabRowChange::Collapse;
    }
    return TabRowChange::Keep;
}
