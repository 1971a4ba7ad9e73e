#pragma once
// The week bar at the top of the week panel: seven days of 18 pixels, 20 apart. Its drawing,
// its clicks, the keyboard's focus mark on a day and what screen readers are told all take their
// places from here.
#include "hours/core/RowGeometry.h"

namespace weekbar {
constexpr int kDays = 7;
constexpr int kFirstDayLeft = 33;
constexpr int kDayStep = 20;
constexpr int kDayTop = 6;
constexpr int kDaySize = 18;
} // namespace weekbar

// Day `day` (0 Monday ... 6 Sunday): the square drawn orange when it is the selected day.
RowRect weekBarDay(int day);
// Where its image lies (one pixel up and left of the square) and where its number is written
// `textWidth` wide (centred on the square).
RowPoint weekBarDayImage(int day);
RowPoint weekBarDayText(int day, int textWidth);
// The day a click at (x, y) hits, the gaps between days counted to the day left of them; -1
// outside the bar.
int weekBarDayAt(int x, int y);
// The keyboard's focus mark around day `day`.
RowRect weekBarFocusMark(int day);
// The day the keyboard stands on after `step` days from `focusDay` (-1: the selected day
// `selectedDay`), within the week.
int weekBarStep(int focusDay, int selectedDay, int step);
