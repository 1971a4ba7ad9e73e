/*
 * Works out the week bar's day squares, image and text positions, click hits and keyboard steps,
 * all from the weekbar constants.
 */
#include "hours/core/WeekBar.h"

#include <algorithm>

using namespace weekbar;

RowRect weekBarDay(int day) {
    return {kFirstDayLeft + kDayStep * day, kDayTop, kDaySize, kDaySize};
}

RowPoint weekBarDayImage(int day) {
    const RowRect square = weekBarDay(day);
    return {square.x - 1, square.y - 1};
}

RowPoint weekBarDayText(int day, int textWidth) {
    const RowRect square = weekBarDay(day);
    return {square.x - textWidth / 2 + kDaySize / 2, square.y + 1};
}

int weekBarDayAt(int x, int y) {
    const int left = kFirstDayLeft - 1;
    const int right = left + kDayStep * kDays;
    const int top = kDayTop - 1;
    const int bottom = kDayTop + kDaySize + 1;
    // The box reaches one pixel past each square's left and top edges. For example, x = 60 gives
    // (60 − 32) / 20 = 1, which is Tuesday.
    if (left < x && x < right && top < y && y < bottom) {
        return (x - left) / kDayStep;
    }
    return -1;
}

RowRect weekBarFocusMark(int day) {
    return grown(weekBarDay(day), 2);
}

int weekBarStep(int focusDay, int selectedDay, int step) {
    // For example, no focus (-1) with selected day 6 and step +1 gives 6: the step is clamped to
    // Sunday.
    const int from = focusDay < 0 ? selectedDay : focusDay;
    return std::clamp(from + step, 0, kDays - 1);
}
