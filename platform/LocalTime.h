#pragma once
// The calendar time in the user's time zone, as the system keeps it.
#include <ctime>

// Fills `local` with the local calendar time of `time` (seconds since 1970). False when the
// system cannot tell it (a time outside its range).
bool localCalendarTime(std::time_t time, std::tm& local);
