#pragma once
// The keyboard's place in the drawn project list, without a window: the row it stands on (by
// booking id, and by its place among the rows to tell rows of the same booking apart) and the
// part of that row; Up and Down walk the rows, Left and Right the row's parts as they are drawn.
#include "hours/core/RowParts.h"

#include <vector>

// A row of the current tab as the cursor sees it, in list order (list coordinates).
struct CursorRow {
    int booking = 0;
    int index = 0; // the row's place among the loaded rows
    int top = 0;
    int height = 0;
};

class ListCursor {
public:
    // Where among `rows` the cursor stands: the same booking and index, else the first row of
    // the same booking; -1 when it stands nowhere or its row is gone.
    int rowIn(const std::vector<CursorRow>& rows) const;
    // Stands on the row itself (a click on it, a reload that found it again).
    void standOn(const CursorRow& row);
    // `step` rows down (up for a negative step), staying within the list; from no row to the
    // first. The place it went to, or -1 without rows.
    int moveRow(const std::vector<CursorRow>& rows, int step);
    // `step` parts to the right among those `present` (in drawing order), staying within them.
    void movePart(const std::vector<RowPart>& present, int step);
    // Back to the row when its part is no longer drawn (a stopped timer's box, a folded row).
    void keepPartIn(const std::vector<RowPart>& present);
    void setPart(RowPart part) { part_ = part; }

    RowPart part() const { return part_; }
    int booking() const { return booking_; }

private:
    int booking_ = 0; // 0 with index_ -1: nowhere
    int index_ = -1;
    RowPart part_ = RowPart::Row;
};

// The row a click at `y` falls inside (its frame lines excluded); -1 none.
int cursorRowAt(const std::vector<CursorRow>& rows, int y);
// The first row that reaches below `viewTop` (the first one in view); -1 none.
int firstRowInView(const std::vector<CursorRow>& rows, int viewTop);
