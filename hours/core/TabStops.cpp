/*
 * Decides which rows' day fields take keys and lays out the full Tab order around them. tabStops
 * and nextDayFieldRow use the same takesKeys test, so Enter moves only to day fields that Tab also
 * stops on.
 */
#include "hours/core/TabStops.h"

bool dayFieldEditable(bool weekOpen, int entryCount) {
    // The week must be open with 0 or 1 entries on the day; 2 or more are typed in the editor.
    return weekOpen && entryCount < 2;
}

bool dayFieldTakesKeys(bool hasDayField, RowState state, bool weekOpen, int entryCount) {
    return hasDayField && state != RowState::Collapsed && dayFieldEditable(weekOpen, entryCount);
}

namespace {

bool takesKeys(const StopRow& row, bool weekOpen) {
    return dayFieldTakesKeys(row.hasDayField, row.state, weekOpen, row.entryCount);
}

} // namespace

std::vector<TabStop> tabStops(const std::vector<StopRow>& rows, bool weekOpen, int editorFields) {
    // The six fixed stops keep index -1, so comparing against them depends on the kind alone.
    std::vector<TabStop> stops = {{StopKind::PreviousWeek}, {StopKind::WeekBar},
                                  {StopKind::NextWeek},     {StopKind::Search},
                                  {StopKind::CopyWeek},     {StopKind::List}};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (takesKeys(rows[k], weekOpen)) {
            // The index is the row's place in the list: rows 0 and 2 taking keys give DayField 0
            // and DayField 2.
            stops.push_back({StopKind::DayField, static_cast<int>(k)});
        }
    }
    for (int field = 0; field < editorFields; ++field) {
        stops.push_back({StopKind::EditorField, field});
    }
    stops.push_back({StopKind::Submit});
    stops.push_back({StopKind::Website});
    stops.push_back({StopKind::Save});
    return stops;
}

int nextDayFieldRow(const std::vector<StopRow>& rows, int from, bool weekOpen) {
    if (from < 0) {
        return -1;
    }
    // The search starts after `from` and does not wrap, so a `from` at or past the last row gives
    // -1.
    for (std::size_t k = static_cast<std::size_t>(from) + 1; k < rows.size(); ++k) {
        if (takesKeys(rows[k], weekOpen)) {
            return static_cast<int>(k);
        }
    }
    return -1;
}
