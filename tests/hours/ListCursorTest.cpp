// The keyboard's place in the drawn list: which row it stands on, Up and Down, Left and Right.
#include "hours/core/ListCursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows of the same booking (5002) twice, as a project with two booking lines shows.
const std::vector<CursorRow> kRows = {
    {5001, 0, 28, 30}, {5002, 1, 57, 30}, {5002, 2, 86, 60}, {5003, 3, 145, 30}};

// Each case stands the cursor on one row, then looks for it in a changed list. The same booking
// and index wins; failing that, a row of the same booking; failing that, -1. In the last case
// booking 5003 has moved to index 7 and to the front of the list, yet it is still found, at
// position 0.
TEST(ListCursor, FindsItsRowAgain) {
    struct Case {
        std::vector<CursorRow> rows;
        CursorRow stoodOn;
        int found;
    } cases[] = {
        {kRows, kRows[2], 2},                          // same booking and place
        {{kRows[0], kRows[2], kRows[3]}, kRows[1], 1}, // place gone: same booking
        {{kRows[0], kRows[3]}, kRows[1], -1},          // booking gone
        {{{5003, 7, 0, 30}, kRows[0]}, kRows[3], 0},   // moved in the list
    };
    for (const Case& c : cases) {
        ListCursor cursor;
        EXPECT_EQ(cursor.rowIn(c.rows), -1) << "nowhere before it stood on a row";
        cursor.standOn(c.stoodOn);
        EXPECT_EQ(cursor.rowIn(c.rows), c.found) << c.stoodOn.booking << "/" << c.stoodOn.index;
    }
}

// From nowhere, either step lands on row 0. Otherwise the step is clamped to the list, so 3+1
// stays 3, 0-1 stays 0, and a step of 0 keeps the row.
TEST(ListCursor, UpAndDownStayInTheList) {
    struct Case {
        int from; // -1: nowhere
        int step;
        int to;
    } cases[] = {
        {-1, 1, 0}, {-1, -1, 0}, {0, 1, 1}, {1, 1, 2}, {3, 1, 3}, {0, -1, 0}, {2, -1, 1}, {2, 0, 2},
    };
    for (const Case& c : cases) {
        ListCursor cursor;
        if (c.from >= 0) {
            cursor.standOn(kRows[static_cast<std::size_t>(c.from)]);
        }
        // Setting Clock before the move lets the check below show that changing rows resets the
        // part to Row.
        cursor.setPart(RowPart::Clock);
        EXPECT_EQ(cursor.moveRow(kRows, c.step), c.to) << c.from << " " << c.step;
        EXPECT_EQ(cursor.rowIn(kRows), c.to);
        EXPECT_EQ(cursor.part(), RowPart::Row) << "a new row starts at the row itself";
    }
    ListCursor cursor;
    // An empty list has no row to land on, even from nowhere, so the result is -1.
    EXPECT_EQ(cursor.moveRow({}, 1), -1);
}

// The order of the present list is the Left-Right order, and steps clamp at both ends. A part
// missing from the list counts as Row before stepping, so Clock with only Row drawn ends on Row.
TEST(ListCursor, LeftAndRightWalkTheDrawnParts) {
    const std::vector<RowPart> running = {RowPart::Row, RowPart::TimerAdd, RowPart::TimerCancel,
                                          RowPart::Clock, RowPart::EditIcon};
    const std::vector<RowPart> folded = {RowPart::Row};
    struct Case {
        RowPart from;
        int step;
        std::vector<RowPart> present;
        RowPart to;
    } cases[] = {
        {RowPart::Row, 1, running, RowPart::TimerAdd},
        {RowPart::Clock, 1, running, RowPart::EditIcon},
        {RowPart::EditIcon, 1, running, RowPart::EditIcon},
        {RowPart::TimerAdd, -1, running, RowPart::Row},
        {RowPart::Row, -1, running, RowPart::Row},
        {RowPart::Clock, 1, folded, RowPart::Row}, // a part no longer drawn counts as the row
    };
    for (const Case& c : cases) {
        ListCursor cursor;
        cursor.setPart(c.from);
        cursor.movePart(c.present, c.step);
        EXPECT_EQ(cursor.part(), c.to) << static_cast<int>(c.from) << " " << c.step;
    }
    ListCursor cursor;
    cursor.setPart(RowPart::TimerCancel);
    // keepPartIn falls back to Row only when the current part is absent; a present part such as
    // Clock is kept.
    cursor.keepPartIn({RowPart::Row, RowPart::Clock});
    EXPECT_EQ(cursor.part(), RowPart::Row) << "the timer's box went with its timer";
    cursor.setPart(RowPart::Clock);
    cursor.keepPartIn({RowPart::Row, RowPart::Clock});
    EXPECT_EQ(cursor.part(), RowPart::Clock);
}

TEST(ListCursor, ClicksAndTheFirstRowInView) {
    struct Case {
        int y;
        int row;
    } clicks[] = {{28, -1}, {29, 0}, {57, 0}, {58, 1}, {100, 2}, {174, 3}, {175, -1}};
    for (const auto& c : clicks) {
        EXPECT_EQ(cursorRowAt(kRows, c.y), c.row) << c.y;
    }
    struct View {
        int top;
        int row;
    } views[] = {{0, 0}, {57, 0}, {58, 1}, {145, 2}, {146, 3}, {175, -1}};
    // firstRowInView gives the first row whose last line is at or below the view's top. A top of
    // 57 still shows row 0's last line, 58 starts at row 1, and 175 lies past row 3.
    for (const auto& v : views) {
        EXPECT_EQ(firstRowInView(kRows, v.top), v.row) << v.top;
    }
}

} // namespace
