/*
 * Decides, on each tick of the three periodic timers, which job runs and how long until the next
 * tick. Delays come from kTimerSchedules divided by the delay divisor, never below 1 ms. The
 * week-state and update jobs check a switch and hand off to the host. The reminder also matches
 * the local hour and minute against the settings and records the day it last fired, so it shows at
 * most once a day.
 */
#include "mainwindow/PeriodicChecks.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <algorithm>

namespace {

// Linear search. Null for an id not in kTimerSchedules.
const TimerSchedule* scheduleOf(int timerId) {
    for (const TimerSchedule& schedule : kTimerSchedules) {
        if (schedule.id == timerId) {
            return &schedule;
        }
    }
    return nullptr;
}

// value starts at the setting's default, which is what is returned if getInt leaves it unchanged.
int intSetting(const ValueTable& values, const IntSetting& setting) {
    int value = setting.defaultValue;
    values.getInt(setting.name, value);
    return value;
}

// A job's switch is on only when the table holds 1 for it.
bool switchedOn(const ValueTable& values, const IntSetting& setting) {
    int value = 0;
    return values.getInt(setting.name, value) && value == 1;
}

// Year times 10000 plus month times 100 plus day, so each calendar day gets its own number and
// later days get larger ones.
int dayNumber(const std::tm& date) {
    return (date.tm_year + 1900) * 10000 + (date.tm_mon + 1) * 100 + date.tm_mday;
}

} // namespace

// A divisor below 1 is raised to 1, so the divisions below never divide by zero and never lengthen
// the delays.
PeriodicChecks::PeriodicChecks(PeriodicHost& host, const ValueTable& values,
                               const Translations& texts, const Clock& clock, int delayDivisor)
    : host_(host), values_(values), texts_(texts), clock_(clock),
      delayDivisor_(std::max(delayDivisor, 1)) {}

int PeriodicChecks::firstDelayMs(int timerId) const {
    const TimerSchedule* schedule = scheduleOf(timerId);
    // A first delay of 60000 with divisor 1000 gives 60. A delay of 500 with divisor 1000 gives 0,
    // which is raised to 1. An unknown id gives 0.
    return schedule != nullptr ? std::max(schedule->firstDelayMs / delayDivisor_, 1) : 0;
}

int PeriodicChecks::onTimer(int timerId) {
    const TimerSchedule* schedule = scheduleOf(timerId);
    if (schedule == nullptr) {
        return 0;
    }
    switch (timerId) {
    case kWeekStateTimerId:
        // Not while the Settings panel is shown.
        if (host_.weekPanel() != nullptr &&
            switchedOn(values_, UserSettings::kWeekOverviewPopups)) {
            host_.checkWeekStates();
        }
        break;
    case kReminderTimerId:
        remindIfDue();
        break;
    case kUpdateTimerId:
        // Also in settings mode.
        if (switchedOn(values_, UserSettings::kAutomaticUpdates)) {
            host_.checkForUpdates();
        }
        break;
    default:
        break;
    }
    // Returned even when the job did not run, so the timer keeps ticking while its switch is off.
    return std::max(schedule->periodMs / delayDivisor_, 1);
}

// Checks, in order: the panel and the switch, then the hour and minute, then whether the reminder
// already fired today, and last the panel's own state.
bool PeriodicChecks::reminderDue(std::time_t now) const {
    const WeekPanelQuestions* panel = host_.weekPanel();
    if (panel == nullptr || !switchedOn(values_, UserSettings::kHourSubmittingPopups)) {
        return false;
    }
    std::tm local = localDate(now);
    // Seconds are not compared: the check runs at least once in every minute.
    if (local.tm_hour != intSetting(values_, UserSettings::kHourSubmittingHour) ||
        local.tm_min != intSetting(values_, UserSettings::kHourSubmittingMinute)) {
        return false;
    }
    // The check runs every 59 seconds, so it can run twice within the reminder's minute.
    if (dayNumber(local) == lastReminderDay_) {
        return false;
    }
    return panel->isSelectedDateToday() && !panel->hasHoursToday();
}

void PeriodicChecks::remindIfDue() {
    std::time_t now = clock_.now();
    if (!reminderDue(now)) {
        return;
    }
    // Recorded before the notice is shown, from the same now, so a second tick in that minute
    // finds the day already done.
    lastReminderDay_ = dayNumber(localDate(now));
    host_.showNotice(reminderTitle(texts_), reminderMessage(texts_), std::string());
}

std::string reminderTitle(const Translations& texts) {
    // A fixed prefix plus the translated key. A missing key shows as "$(hw_hourwriting)".
    return "Horalux - " + texts.translate("hw_hourwriting");
}

std::string reminderMessage(const Translations& texts) {
    return texts.translate("hw_no_hours_written");
}
