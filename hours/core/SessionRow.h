#pragma once
// One bookable project of the week session's loaded period, the service's side and the user's,
// as it first shows after a reload, and the mark it carries in the list.
#include "hours/core/HoursRows.h"
#include "hours/core/HoursSave.h"
#include "hours/core/HoursService.h"

#include <string>
#include <vector>

// What a row's mark says: a conflict first (it waits for the user's answer), then input back
// from an earlier run (it waits for a save or a discard), then hours saved on this computer that
// wait for the server (nothing to do but wait).
enum class RowMark : int { None = 0, Conflict = 1, NotSaved = 2, Waiting = 3 };
RowMark rowMark(bool conflict, bool restored, bool waiting);
// The translation keys of a mark's text and of its tip; empty for none.
std::string rowMarkKey(RowMark mark);
std::string rowMarkTipKey(RowMark mark);

// One bookable project of the loaded period: the service's side (`record`) and the user's side
// (`input`, which the window's widgets hold while they exist and hand back before each decision).
struct SessionRow {
    std::vector<PathItem> path;
    RowRecord record;
    RowInput input;
    // The editor's page labels: "1", "2", ... per entry on the day, then "+" in an open week.
    std::vector<std::string> pageLabels;
    bool hasEntries = false;   // hour entries anywhere in the loaded period, or input came back
    bool hasExtraData = false; // a page holds a text field or remark
    int entryCount = 0;        // entries on the day (at least 1 in an open week)
    // The input was typed in an earlier run and never saved: it came back from this computer
    // (the row is marked); `loadedInput` is what the row showed before, for a discard.
    bool restored = false;
    RowInput loadedInput;
    // Changes of this row kept on this computer whose entry was changed on the server meanwhile.
    std::vector<KeptConflict> conflicts;
    // Hours of this row in the shown week saved on this computer that wait for the server.
    bool waiting = false;
    int bookingId() const { return record.project.bookingId; }
    RowMark mark() const { return rowMark(!conflicts.empty(), restored, waiting); }
};

// A row of the loaded period as it first shows: the day field with the hours on the day, one
// editor page per entry on the day and, in an open week, a page "+" for a new one.
SessionRow loadedRow(RowSource source, const std::string& selectedDateText, bool locked);
// A hours text as a day field holds it: the hint counts as empty.
std::string withoutHint(const std::string& text);
