/*
 * Keeps the keyboard's place in the list as a booking, an index and a part, so that it finds its
 * row again after a reload; the rows are passed in anew on each call. The free functions map a y
 * coordinate to a row.
 */
#include "hours/core/ListCursor.h"

#include <algorithm>

int ListCursor::rowIn(const std::vector<CursorRow>& rows) const {
    if (booking_ == 0 && index_ < 0) {
        return -1;
    }
    int sameBooking = -1;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].booking == booking_) {
            if (rows[k].index == index_) {
                return static_cast<int>(k);
            }
            // The first row of the same booking is the fallback when the index moved, for instance
            // after a reload.
            sameBooking = sameBooking < 0 ? static_cast<int>(k) : sameBooking;
        }
    }
    return sameBooking;
}

void ListCursor::standOn(const CursorRow& row) {
    booking_ = row.booking;
    index_ = row.index;
    part_ = RowPart::Row;
}

int ListCursor::moveRow(const std::vector<CursorRow>& rows, int step) {
    if (rows.empty()) {
        return -1;
    }
    int at = rowIn(rows);
    // From no row the cursor goes to row 0 whatever the step; otherwise it stays inside the list,
    // so with five rows, row 4 plus one is still 4.
    at = at < 0 ? 0 : std::clamp(at + step, 0, static_cast<int>(rows.size()) - 1);
    standOn(rows[static_cast<std::size_t>(at)]);
    return at;
}

void ListCursor::movePart(const std::vector<RowPart>& present, int step) {
    if (present.empty()) {
        return;
    }
    const auto it = std::find(present.begin(), present.end(), part_);
    // A part that is not drawn counts as place 0, so a step of +1 from it lands on present[1].
    int at = it == present.end() ? 0 : static_cast<int>(it - present.begin());
    at = std::clamp(at + step, 0, static_cast<int>(present.size()) - 1);
    part_ = present[static_cast<std::size_t>(at)];
}

void ListCursor::keepPartIn(const std::vector<RowPart>& present) {
    if (std::find(present.begin(), present.end(), part_) == present.end()) {
        part_ = RowPart::Row;
    }
}

int cursorRowAt(const std::vector<CursorRow>& rows, int y) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The comparisons are strict, so y equal to a row's top or bottom edge hits no row.
        if (rows[k].top < y && y < rows[k].top + rows[k].height) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

int firstRowInView(const std::vector<CursorRow>& rows, int viewTop) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // A row whose bottom edge lies exactly at viewTop is not counted as in view.
        if (rows[k].top + rows[k].height > viewTop) {
            return static_cast<int>(k);
        }
    }
    return -1;
}
