/*
 * Handles the session's loading, date moves, the midnight jump, the daily reminder's answers and
 * the row timers. A reload clears the rows and asks the service for the week state, the period's
 * projects and, when the service supports it, the day's search. It then builds rows, marks kept
 * input, conflicts and waiting hours, reports to the status line and may ask about conflicts.
 * Everything reaches the window only through SessionDisplay. Timers live in ProjectTimers keyed by
 * booking id rather than in the rows, so rebuilding the rows does not touch them.
 */
#include "hours/core/WeekSession.h"

#include "config/UserSettings.h"
#include "hours/core/Calendar.h"
#include "hours/core/WeekCopy.h"
#include "hours/core/WeekPanelQuestions.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <utility>

WeekSession::WeekSession(const SessionDeps& deps) : deps_(deps) {
    // The text is set here too, so selectedDateText() holds a value before the first reload.
    selectedDate_ = deps_.clock.now();
    selectedDateText_ = dateText(selectedDate_);
}

int WeekSession::userId() const {
    // Without a stored user id the calls go out with user 0.
    return TableValues::userId(deps_.settings).value_or(0);
}

// Loading.

bool WeekSession::reload(bool keepStatus) {
    // Hours that waited on this computer go with the reload when the server answers again.
    const std::size_t keptSentBefore = deps_.service.keptCallsSent();
    deps_.display.rowsGone();
    // The rows are cleared before loading, so a failed load leaves no rows of the previous date
    // and keepTypedInput writes nothing.
    rows_.clear();
    rowsOfDate_ = false;
    dayTotal_ = 0;
    if (firstLoad_ && deps_.typedInput) {
        // A start shows the date whose typed input is kept from an earlier run.
        const std::string today = dateText(selectedDate_);
        const std::string date = startDateWithInput(deps_.typedInput->keptInput(), today);
        selectedDate_ = daysLater(selectedDate_, daysBetween(today, date));
    }
    // The flag is cleared whether or not the load succeeds, so the start date is chosen only once
    // per session.
    firstLoad_ = false;
    selectedDateText_ = dateText(selectedDate_);
    if (!keepStatus) {
        deps_.display.report(statusLine(StatusKind::None, ""));
        keptLine_ = false;
    }
    const bool loaded = loadRows();
    rowsOfDate_ = loaded;
    const int restored = loaded ? markRows() : 0;
    // Counts as sent only when this reload's calls changed the service's sent count and nothing
    // waits or conflicts any more.
    const bool keptWent =
        loaded && deps_.service.keptCallsSent() != keptSentBefore && nothingKept();
    if (keptWent && (!keepStatus || keptLine_)) {
        reportKeptSent(); // also over a save's line that said they waited
    }
    if (loaded && !keepStatus) {
        showWeekRemark();
        if (deps_.service.offline()) {
            deps_.display.report(
                statusLine(StatusKind::Warning, deps_.texts.translate("hw_offline")));
        }
    }
    // Restored input is reported even when keepStatus is set.
    if (restored > 0) {
        StatusReport status =
            statusLine(StatusKind::Warning, deps_.texts.translate("hw_input_back"));
        status.tooltip = {
            deps_.texts.translate("hw_input_back_tip")}; // the whole of it, and what to do
        deps_.display.report(status);
    }
    deps_.display.rowsLoaded();
    // askConflicts can reload again. The flag keeps that nested reload from asking, so the
    // recursion stops after one level.
    if (loaded && !askingConflicts_) {
        askingConflicts_ = true;
        if (askConflicts()) {
            reload(true); // the rows as the server holds them after the user's answers
        }
        askingConflicts_ = false;
    }
    return loaded;
}

bool WeekSession::loadRows() {
    HoursService& service = deps_.service;
    const int user = userId();
    GetWeekstateRequest weekRequest;
    weekRequest.MEDEWERKERID = user;
    weekRequest.DATUM = selectedDateText_;
    Weekstate week;
    CallResult r = service.getWeekstatus(weekRequest, week);
    if (r != CallResult::Ok) {
        // The remark was the week before's: it must not come back with this week's rows.
        weekRemark_.clear();
        deps_.display.report(
            statusLine(StatusKind::Error,
                       callResultMessage(deps_.texts, r, service.faultPresent(), service.fault())));
        return false;
    }
    // The state is set before the rows are built, so locked() below already reflects this week.
    weekState_ = weekStateOf(week.STATUS);
    weekRemark_ = weekRemarkText(deps_.texts, week.STATUS, week.OPMERKING);
    const bool search = service.supports("hpd_search1");
    ProjectdataRequest request;
    request.MEDEWERKERID = user;
    // The period starts kDaysBack days before the selected date, and DAGEN counts it inclusively.
    // A selected Wednesday reads from the Wednesday before through this one: eight days.
    request.DATUM = dateText(daysLater(selectedDate_, -kDaysBack));
    request.DAGEN = kDaysBack + 1;
    request.ALLEENGESCHREVEN = search ? 1 : 0;
    ProjectdataResult projects;
    r = service.getUrenschrijvenProjectdata(request, projects);
    if (r != CallResult::Ok) {
        deps_.display.report(
            projectsFailureReport(deps_.texts, r, service.faultPresent(), service.fault()));
        return false;
    }
    SearchResult found;
    if (search) {
        SearchRequest searchRequest;
        searchRequest.MEDEWERKERID = user;
        searchRequest.DATUM = selectedDateText_;
        searchRequest.DAGEN = 1;
        r = service.searchUrenschrijvenProjectdata(searchRequest, found);
        if (r != CallResult::Ok) {
            deps_.display.report(statusLine(
                StatusKind::Error,
                callResultMessage(deps_.texts, r, service.faultPresent(), service.fault())));
            return false;
        }
    }
    // Without the search the pointer is null and the rows come from the period's projects alone.
    LoadedRows loaded = buildRows(projects, search ? &found : nullptr, selectedDateText_);
    dayTotal_ = loaded.dayTotal;
    rows_.reserve(loaded.rows.size());
    for (RowSource& source : loaded.rows) {
        rows_.push_back(loadedRow(std::move(source), selectedDateText_, locked()));
    }
    return true;
}

void WeekSession::showWeekRemark() {
    if (!weekRemark_.empty()) {
        StatusReport status = statusLine(StatusKind::Warning, weekRemark_);
        // The whole remark when the status line cuts it short.
        status.tooltip = {weekRemark_};
        deps_.display.report(status);
    }
}

// Dates.

DateMove WeekSession::changeDate(int days) {
    // Running timers refuse every move, including days 0.
    const int timers = runningTimers();
    if (timers > 0) {
        deps_.display.report(
            statusLine(StatusKind::Warning, activeTimersText(deps_.texts, timers)));
        return DateMove::TimersRun;
    }
    if (days == 0) {
        deps_.display.report(statusLine(StatusKind::None, ""));
        return DateMove::Stayed;
    }
    bool saved = false;
    // False when the user chose to stay or the save failed; either way the date is unchanged.
    if (!settleUnsaved(UnsavedCase::DateChange, saved, days)) {
        return DateMove::Stayed;
    }
    selectedDate_ = daysLater(selectedDate_, days);
    // After a save the status line keeps its outcome (its warnings or the saved line);
    // otherwise it shows the new week's remark or nothing.
    reload(saved);
    return DateMove::Moved;
}

bool WeekSession::checkMidnight() {
    const std::tm local = localDate(deps_.clock.now());
    // The widgets are collected first, because hasUnsavedChanges reads the rows' input as it is.
    deps_.display.collectInput();
    if (!midnight_.check(local.tm_hour, local.tm_min, hasUnsavedChanges())) {
        return false;
    }
    // The view goes to the clock's day, not one day on from the selected date.
    selectedDate_ = deps_.clock.now();
    reload();
    return true;
}

bool WeekSession::isSelectedDateToday() const {
    return sameLocalDay(selectedDate_, deps_.clock.now());
}

bool WeekSession::hasHoursToday() const {
    // Only the loaded records are read, so typed but unsaved hours do not count. Today is found
    // only if it lies in the loaded period.
    std::vector<const ProjectData*> projects;
    projects.reserve(rows_.size());
    for (const SessionRow& row : rows_) {
        projects.push_back(&row.record.project);
    }
    return hasHoursOn(projects, dateText(deps_.clock.now()));
}

bool WeekSession::hasEntryLines() const {
    for (const SessionRow& row : rows_) {
        if (row.entryCount > 0) {
            return true;
        }
    }
    return false;
}

// Timers.

bool WeekSession::timerRunning(const SessionRow& row) const {
    // Booking id 0 never has a timer.
    return row.bookingId() != 0 && deps_.timers.running(row.bookingId());
}

int WeekSession::runningTimers() const {
    int count = 0;
    for (const SessionRow& row : rows_) {
        if (timerRunning(row)) {
            ++count;
        }
    }
    return count;
}

std::uint64_t WeekSession::timerElapsedMs(const SessionRow& row) const {
    // Measured on the monotonic clock, so a change of the wall clock does not alter the elapsed
    // time.
    return deps_.timers.elapsedMs(row.bookingId(), deps_.clock.monotonicMs());
}

bool WeekSession::startTimer(const SessionRow& row) {
    if (locked() || row.bookingId() == 0 || timerRunning(row)) {
        return false;
    }
    deps_.timers.start(row.bookingId(), deps_.clock.monotonicMs(), deps_.clock.now());
    return true;
}

void WeekSession::addTimerTime(SessionRow& row) {
    deps_.display.collectInput();
    // Input is collected first, so the elapsed time is added to what the user has typed so far.
    const std::uint64_t elapsed = timerElapsedMs(row);
    if (row.entryCount >= 2) {
        // Several entries on the day: the time goes to the editor's last page.
        if (!row.input.pages.empty()) {
            std::string& hours = row.input.pages.back().hoursText;
            hours = withoutHint(hoursWithElapsed(hours, elapsed));
        }
    } else if (row.input.hasDayField) {
        row.input.dayText = withoutHint(hoursWithElapsed(row.input.dayText, elapsed));
    }
    // The timer stops only after its time has been written into the input.
    deps_.timers.stop(row.bookingId());
    deps_.display.inputChanged();
    // This keeps the timer's hours on this computer like typed input.
    keepTypedInput(); // typed by the timer
}

void WeekSession::cancelTimer(const SessionRow& row) {
    // The input is left untouched, so the measured time is dropped.
    deps_.timers.stop(row.bookingId());
}
