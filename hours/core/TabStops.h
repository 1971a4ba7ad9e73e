#pragma once
// Where Tab stops on the week panel, without a window: the top controls, the week bar, the drawn
// list, the day fields in row order, the open editor's fields, then the bottom bar; and which day
// field Enter goes on to.
#include "hours/core/HoursRows.h"

#include <vector>

// A day field can be typed in while the week is open and the row has at most one entry on the
// day (more are written in the editor's pages).
bool dayFieldEditable(bool weekOpen, int entryCount);
// A row's day field is a stop of Tab and Enter while it shows and can be typed in.
bool dayFieldTakesKeys(bool hasDayField, RowState state, bool weekOpen, int entryCount);

enum class StopKind : int {
    PreviousWeek = 0,
    WeekBar = 1,
    NextWeek = 2,
    Search = 3,
    CopyWeek = 4,
    List = 5,
    DayField = 6,    // `index`: the row's place in the list
    EditorField = 7, // `index`: the field on the open editor's page
    Submit = 8,
    Website = 9,
    Save = 10,
};

struct TabStop {
    StopKind kind = StopKind::PreviousWeek;
    int index = -1;
    bool operator==(const TabStop& other) const {
        return kind == other.kind && index == other.index;
    }
};

// A row of the list as Tab sees it, in list order.
struct StopRow {
    bool hasDayField = false;
    RowState state = RowState::Collapsed;
    int entryCount = 0;
};

// The stops in Tab's order; `editorFields`: the fields of the open editor's page.
std::vector<TabStop> tabStops(const std::vector<StopRow>& rows, bool weekOpen, int editorFields);
// Enter in the day field of row `from`: the next row whose day field takes the keys; -1 none
// (also when `from` is -1, no day field).
int nextDayFieldRow(const std::vector<StopRow>& rows, int from, bool weekOpen);
