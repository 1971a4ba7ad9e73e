#pragma once
// What the hours views are given by the window that hosts them: the service, the running
// settings, the texts of the current language, the clock, the project timers (which outlive the
// views) and the shared images.
#include "config/ValueTable.h"
#include "foundation/Clock.h"
#include "hours/core/HoursService.h"
#include "hours/core/ProjectTimers.h"
#include "hours/core/TypedInput.h"
#include "l10n/Translations.h"
#include "ui/ResourceHolder.h"

struct HoursDeps {
    HoursService& service;
    ValueTable& settings;
    const Translations& texts;
    const Clock& clock;
    ProjectTimers& timers;
    const ResourceHolder& images;
    // The week panel's first load (its requests and rows) waits until the event loop runs: the
    // panel made at the program's start, hidden in the tray, lets the icon appear first.
    bool loadWhenLoopRuns = false;
    // Where typed input is kept until it is saved or discarded; none: only in the rows.
    TypedInputStore* typedInput = nullptr;
};
