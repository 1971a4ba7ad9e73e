// The week bar's places: one set of numbers for the days as drawn, clicked, marked and read.
#include "hours/core/WeekBar.h"

#include <gtest/gtest.h>

namespace {

TEST(WeekBar, DaysLieTwentyApart) {
    struct Case {
        int day;
        RowRect square;
        RowPoint image;
        RowRect mark;
    } cases[] = {
        {0, {33, 6, 18, 18}, {32, 5}, {31, 4, 22, 22}},
        {3, {93, 6, 18, 18}, {92, 5}, {91, 4, 22, 22}},
        {6, {153, 6, 18, 18}, {152, 5}, {151, 4, 22, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const RowRect square = weekBarDay(c.day);
        EXPECT_EQ(square.x, c.square.x);
        EXPECT_EQ(square.y, c.square.y);
        EXPECT_EQ(square.width, c.square.width);
        EXPECT_EQ(square.height, c.square.height);
        EXPECT_EQ(weekBarDayImage(c.day).x, c.image.x);
        EXPECT_EQ(weekBarDayImage(c.day).y, c.image.y);
        const RowRect mark = weekBarFocusMark(c.day);
        EXPECT_EQ(mark.x, c.mark.x);
        EXPECT_EQ(mark.y, c.mark.y);
        EXPECT_EQ(mark.width, c.mark.width);
        EXPECT_EQ(mark.height, c.mark.height);
    }
    // A number written 10 pixels wide is centred on the square, a line below its top.
    EXPECT_EQ(weekBarDayText(0, 10).x, 33 + 9 - 5);
    EXPECT_EQ(weekBarDayText(0, 10).y, 7);
}

TEST(WeekBar, ClicksFindTheirDay) {
    struct Case {
        int x, y;
        int day;
    } cases[] = {
        {32, 15, -1}, {33, 15, 0},  {50, 15, 0},  {51, 15, 0}, // the gap counts to the day left
        {52, 15, 1},  {100, 15, 3}, {171, 15, 6}, {172, 15, -1}, {40, 5, -1},
        {40, 6, 0},   {40, 24, 0},  {40, 25, -1}, {0, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weekBarDayAt(c.x, c.y), c.day) << c.x << "," << c.y;
    }
    // Every drawn square is clicked as its own day, and its mark lies around it.
    for (int day = 0; day < weekbar::kDays; ++day) {
        const RowRect square = weekBarDay(day);
        EXPECT_EQ(weekBarDayAt(square.x, square.y), day);
        EXPECT_EQ(weekBarDayAt(square.x + square.width - 1, square.y + square.height - 1), day);
        const RowRect mark = weekBarFocusMark(day);
        EXPECT_LT(mark.x, square.x);
        EXPECT_GT(mark.x + mark.width, square.x + square.width);
    }
}

TEST(WeekBar, KeyboardStepsStayInTheWeek) {
    struct Case {
        int focusDay, selectedDay, step;
        int day;
    } cases[] = {
        {-1, 3, 1, 4}, {-1, 3, -1, 2}, {5, 3, 1, 6}, {6, 3, 1, 6}, {0, 3, -1, 0}, {-1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weekBarStep(c.focusDay, c.selectedDay, c.step), c.day)
            << c.focusDay << " " << c.selectedDay << " " << c.step;
    }
}

} // namespace
