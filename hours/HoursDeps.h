#pragma once
// What the hours views are given by the window that hosts them: the service, the running
// settings, the clocks and the project timers (which outlive the views).
#include "config/ValueTable.h"
#include "hours/HoursClock.h"
#include "hours/HoursService.h"
#include "hours/ProjectTimers.h"

struct HoursDeps {
    HoursService& service;
    ValueTable& settings;
    const HoursClock& clock;
    ProjectTimers& timers;
    // The week panel's first load (its requests and rows) waits until the event loop runs: the
    // panel made at the program's start, hidden in the tray, lets the icon appear first.
    bool loadWhenLoopRuns = false;
};
