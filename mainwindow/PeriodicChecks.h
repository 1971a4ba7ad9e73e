#pragma once
// The main window's three periodic jobs, driven by its one-shot timers: the week-state check for
// managers (every 15 minutes), the daily reminder to write hours (checked every 59 seconds) and
// the automatic update check (every 8 hours). The window starts its timers with firstDelayMs;
// its timer handler calls onTimer with the timer's id, then starts that timer again with the
// delay it returns, so runs never overlap. The schedule and every decision are here; the window
// keeps none of its own. Without wx: the window answers the few questions through PeriodicHost,
// the settings come from a ValueTable and the time from a Clock, so tests pass their own.
#include "foundation/Clock.h"
#include "foundation/WindowIds.h"
#include "hours/core/WeekPanelQuestions.h"
#include "weekstates/NoticeSink.h"

#include <ctime>
#include <string>

class Translations;
class ValueTable;

// Timer ids and their delays in milliseconds.
inline constexpr int kWeekStateTimerId = WindowIds::kWeekStateTimer;
inline constexpr int kReminderTimerId = WindowIds::kReminderTimer;
inline constexpr int kUpdateTimerId = WindowIds::kUpdateTimer;

struct TimerSchedule {
    int id;
    int firstDelayMs; // from the main window's construction
    int periodMs;     // from the end of one run to the next
};
inline constexpr TimerSchedule kTimerSchedules[] = {
    {kWeekStateTimerId, 120000, 900000},
    {kReminderTimerId, 20000, 59000},
    {kUpdateTimerId, 60000, 28800000},
};

// The main window, as the periodic jobs see it. Notices are shown as balloons.
class PeriodicHost : public NoticeSink {
public:
    // The hosted week panel; null in settings mode.
    virtual const WeekPanelQuestions* weekPanel() const = 0;
    // Runs the week-state monitor's check, with this window owning its notices.
    virtual void checkWeekStates() = 0;
    // Runs the update check, with this window as owner.
    virtual void checkForUpdates() = 0;
};

class PeriodicChecks {
public:
    // delayDivisor > 1 runs the whole schedule that many times faster; only the program's test
    // build asks for it, so that tests see days of checks in seconds. The reminder is written in
    // the current language of `texts`.
    PeriodicChecks(PeriodicHost& host, const ValueTable& values, const Translations& texts,
                   const Clock& clock, int delayDivisor = 1);

    // The delay before a timer's first run; 0 for an id that is none of the three.
    int firstDelayMs(int timerId) const;

    // Does the job of the timer and returns the delay after which to start it again; 0 (do not
    // start it again) for an id that is none of the three.
    int onTimer(int timerId);

    // The reminder's decision at `now`: the setting is on, the clock shows the reminder's hour
    // and minute, the week panel shows today and has no hours on it, and today's reminder has not
    // been shown yet.
    bool reminderDue(std::time_t now) const;

private:
    void remindIfDue();

    PeriodicHost& host_;
    const ValueTable& values_;
    const Translations& texts_;
    const Clock& clock_;
    int delayDivisor_;
    // The local day (year * 10000 + month * 100 + day) of the last reminder shown; 0 for none.
    int lastReminderDay_ = 0;
};

// The reminder's texts.
std::string reminderTitle(const Translations& texts);
std::string reminderMessage(const Translations& texts);
