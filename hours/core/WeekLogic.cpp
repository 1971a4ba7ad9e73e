/*
 * Turns a week's status code into a WeekState and its label key, builds the status-line, date-line
 * and web-page texts, and decides when the view jumps at midnight. All of it is free functions
 * except MidnightWatch, whose two flags carry the midnight decision from one periodic check to the
 * next.
 */
#include "hours/core/WeekLogic.h"

#include "l10n/Format.h"
#include "l10n/Translations.h"

WeekState weekStateOf(const std::string& status) {
    if (status == "R") {
        return WeekState::Submitted;
    }
    if (status == "G") {
        return WeekState::Approved;
    }
    if (status == "W") {
        return WeekState::Disapproved;
    }
    return WeekState::Open;
}

const char* weekStateLabelKey(WeekState state) {
    switch (state) {
    case WeekState::Open:
        return "submit_lc";
    case WeekState::Submitted:
        return "submitted_lc";
    case WeekState::Approved:
        return "approved_lc";
    case WeekState::Disapproved:
        return "disapproved_lc";
    }
    // Reached only for a value outside the four enumerators; it falls back to the open week's
    // label.
    return "submit_lc";
}

std::string weekRemarkText(const Translations& texts, const std::string& status,
                           const std::string& remark) {
    if (weekStateOf(status) != WeekState::Disapproved || remark.empty()) {
        return std::string();
    }
    return texts.translate("hw_week_sent_back", remark);
}

std::string dateLineText(const Translations& texts, std::int64_t selectedDate) {
    const std::tm date = localDate(selectedDate);
    return formatDayText(texts, date) + " (" + texts.translate("week_lc") + " " + weekNumber(date) +
           ")";
}

std::string weekNumberText(std::int64_t selectedDate) {
    return weekNumber(localDate(selectedDate));
}

std::string websiteTarget(const std::string& server, std::int64_t selectedDate) {
    // The server text is used as given and nothing is inserted before the page path.
    return server + "main.php?path=urenregistratie&nieuwetijd=" + weekStartSeconds(selectedDate);
}

std::string activeTimersText(const Translations& texts, int runningTimers) {
    // One timer gets a text without a number; any other count is passed to the translation as its
    // replacement.
    if (runningTimers == 1) {
        return texts.translate("w_active_timer");
    }
    return texts.translate("w_active_timers", intToText(runningTimers));
}

bool MidnightWatch::check(int hour, int minute, bool unsavedInput) {
    // Any later minute of hour 0 re-arms the watch, so the next night's 00:00 can trigger again.
    // Because checks come every 30 seconds, 00:00 can be seen twice, and done_ keeps that to one
    // jump.
    if (hour == 0 && minute != 0) {
        done_ = false;
    }
    if (hour == 0 && minute == 0 && !done_) {
        done_ = true;
        pending_ = true;
    }
    // With unsaved input at 00:00 the jump stays pending. If the input is gone at 00:05, that call
    // returns true once and clears pending_.
    if (pending_ && !unsavedInput) {
        pending_ = false;
        return true;
    }
    return false;
}
