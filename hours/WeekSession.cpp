#include "hours/WeekSession.h"

#include "config/UserSettings.h"
#include "hours/RecordLines.h"
#include "hours/WeekCopy.h"
#include "hours/WeekPanelQuestions.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <utility>

namespace {

// A hours text as a field holds it: the hint counts as empty.
std::string withoutHint(const std::string& text) {
    return text == kHoursHint ? std::string() : text;
}

StatusReport statusLine(StatusKind kind, const std::string& text) {
    StatusReport status;
    status.kind = kind;
    status.text = text;
    return status;
}

// A booking line with its field definitions and hour entries.
ProjectData lineCopy(const ProjectData& line) {
    ProjectData copy(line);
    copy.bookingId = line.ID;
    for (const auto& field : line.FIELDS) {
        copy.FIELDS.push_back(std::make_unique<FieldInfo>(*field));
    }
    for (const auto& entry : line.UURDATA) {
        copy.UURDATA.push_back(std::make_unique<HourEntry>(*entry));
    }
    return copy;
}

// A row without hours in the period read gets what a row with hours elsewhere in it has: the day
// field and the page "+" of its fields.
void giveNewPage(SessionRow& row) {
    row.input.hasDayField = true;
    row.input.pages = {loadedPage(row.record.project, HourEntry{}, row.hasExtraData)};
    row.record.pageEntryIds = {0};
    row.pageLabels = {"+"};
    row.entryCount = 1;
    row.record.dayShown = 0;
}

} // namespace

SessionRow loadedRow(RowSource source, const std::string& selectedDateText, bool locked) {
    SessionRow row;
    row.path = std::move(source.path);
    row.record.project = std::move(source.project);
    if (row.record.project.UURDATA.empty()) {
        return row;
    }
    row.hasEntries = true;
    row.input.hasDayField = true;
    double daySum = 0;
    int k = 0;
    for (const auto& entry : row.record.project.UURDATA) {
        if (entry->DATUM == selectedDateText) {
            daySum += entry->UREN;
            ++k;
            row.input.pages.push_back(loadedPage(row.record.project, *entry, row.hasExtraData));
            row.record.pageEntryIds.push_back(entry->ID);
            row.pageLabels.push_back(intToText(k));
        }
    }
    if (!locked) {
        if (k == 0) {
            k = 1;
        }
        row.input.pages.push_back(loadedPage(row.record.project, HourEntry{}, row.hasExtraData));
        row.record.pageEntryIds.push_back(0);
        row.pageLabels.push_back("+");
    }
    row.entryCount = k;
    const std::string dayText = hoursToText(daySum);
    row.input.dayText = withoutHint(dayText);
    row.record.dayShown = parseHours(dayText);
    return row;
}

WeekSession::WeekSession(const SessionDeps& deps) : deps_(deps) {
    selectedDate_ = deps_.clock.now();
    selectedDateText_ = dateText(selectedDate_);
}

int WeekSession::userId() const {
    return TableValues::userId(deps_.settings).value_or(0);
}

// Loading.

bool WeekSession::reload(bool keepStatus) {
    // Hours that waited on this computer go with the reload when the server answers again.
    const std::size_t keptSentBefore = deps_.service.keptCallsSent();
    deps_.display.rowsGone();
    rows_.clear();
    rowsOfDate_ = false;
    dayTotal_ = 0;
    if (firstLoad_ && deps_.typedInput) {
        // A start shows the date whose typed input is kept from an earlier run.
        const std::string today = dateText(selectedDate_);
        const std::string date = startDateWithInput(deps_.typedInput->keptInput(), today);
        selectedDate_ += static_cast<std::int64_t>(daysBetween(today, date)) * 86400;
    }
    firstLoad_ = false;
    selectedDateText_ = dateText(selectedDate_);
    if (!keepStatus) {
        deps_.display.report(statusLine(StatusKind::None, ""));
        keptLine_ = false;
    }
    const bool loaded = loadRows();
    rowsOfDate_ = loaded;
    const int restored = loaded ? markRows() : 0;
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
    if (restored > 0) {
        StatusReport status =
            statusLine(StatusKind::Warning, deps_.texts.translate("hw_input_back"));
        status.tooltip = {
            deps_.texts.translate("hw_input_back_tip")}; // the whole of it, and what to do
        deps_.display.report(status);
    }
    deps_.display.rowsLoaded();
    if (loaded && !askingConflicts_) {
        askingConflicts_ = true;
        if (askConflicts()) {
            reload(true); // the rows as the server holds them after the user's answers
        }
        askingConflicts_ = false;
    }
    return loaded;
}

int WeekSession::markRows() {
    int restored = 0;
    if (deps_.typedInput) {
        restored = restoreInput(rows_, deps_.typedInput->keptInput(), selectedDateText_, locked());
    }
    // A conflict shows on its row in the week of its date.
    const std::string monday = mondayOfDate(selectedDateText_);
    for (const KeptConflict& conflict : deps_.service.keptConflicts()) {
        if (mondayOfDate(conflict.date) != monday) {
            continue;
        }
        for (SessionRow& row : rows_) {
            if (row.bookingId() == conflict.bookingId) {
                row.conflicts.push_back(conflict);
            }
        }
    }
    markWaiting();
    return restored;
}

void WeekSession::markWaiting() {
    const std::vector<WaitingCall> waiting = deps_.service.waitingCalls();
    const std::string monday = mondayOfDate(selectedDateText_);
    for (SessionRow& row : rows_) {
        row.waiting = std::any_of(waiting.begin(), waiting.end(), [&](const WaitingCall& call) {
            return call.bookingId == row.bookingId() && mondayOfDate(call.date) == monday;
        });
    }
}

int WeekSession::restoredRows() const {
    int n = 0;
    for (const SessionRow& row : rows_) {
        n += row.restored ? 1 : 0;
    }
    return n;
}

bool WeekSession::askConflicts() {
    bool settled = false;
    for (const KeptConflict& conflict : deps_.service.keptConflicts()) {
        if (!askedConflicts_.insert(conflict.id).second) {
            continue;
        }
        settled = askConflict(conflict) || settled;
    }
    return settled;
}

bool WeekSession::askConflict(const KeptConflict& conflict) {
    std::string project = intToText(conflict.bookingId);
    for (const SessionRow& row : rows_) {
        if (row.bookingId() == conflict.bookingId) {
            project = joinedPath(row.path);
        }
    }
    const std::string text = deps_.texts.translate(
        "hw_conflict",
        Replacements{{"%s1", project},
                     {"%s2", conflict.date},
                     {"%s3", conflict.mineDeletes ? deps_.texts.translate("hw_deleted")
                                                  : hoursToText(conflict.mine)},
                     {"%s4", conflict.serverGone ? deps_.texts.translate("hw_deleted")
                                                 : hoursToText(conflict.server)}});
    const ConflictAnswer answer = deps_.questions.askConflict(text);
    if (answer == ConflictAnswer::Later) {
        return false;
    }
    return deps_.service.settleKept(conflict.id, answer == ConflictAnswer::KeepMine);
}

bool WeekSession::answerConflicts(const SessionRow& row) {
    // The row goes with the reload: its conflicts are copied first.
    const std::vector<KeptConflict> conflicts = row.conflicts;
    bool settled = false;
    for (const KeptConflict& conflict : conflicts) {
        askedConflicts_.insert(conflict.id);
        settled = askConflict(conflict) || settled;
    }
    if (settled) {
        reload(true);
    }
    return settled;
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
    weekState_ = weekStateOf(week.STATUS);
    weekRemark_ = weekRemarkText(deps_.texts, week.STATUS, week.OPMERKING);
    const bool search = service.supports("hpd_search1");
    ProjectdataRequest request;
    request.MEDEWERKERID = user;
    request.DATUM = dateText(selectedDate_ - static_cast<std::int64_t>(kDaysBack) * 86400);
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

// Saving.

CallResult WeekSession::send(SessionRow& row, const SaveOp& op,
                             std::vector<std::string>& warnings) {
    if (watcher_) {
        watcher_->aboutToSend(row, op);
    }
    const std::size_t before = warnings.size();
    const CallResult result = sendOp(deps_.service, row.record, op, warnings);
    if (watcher_) {
        const std::vector<std::string> own(warnings.begin() + static_cast<long>(before),
                                           warnings.end());
        watcher_->sent(row, op, result, own);
    }
    return result;
}

std::vector<std::string> WeekSession::otherDaysWithInput() const {
    std::set<std::string> dates;
    if (deps_.typedInput && !locked()) {
        const std::string monday = mondayOfDate(selectedDateText_);
        for (const JournalInput& input : deps_.typedInput->keptInput()) {
            if (input.date != selectedDateText_ && mondayOfDate(input.date) == monday) {
                dates.insert(input.date);
            }
        }
    }
    return {dates.begin(), dates.end()};
}

CallResult WeekSession::saveOtherDays(std::vector<std::string>& warnings) {
    const std::vector<std::string> dates = otherDaysWithInput();
    if (dates.empty()) {
        return CallResult::Ok;
    }
    ProjectdataRequest request;
    request.MEDEWERKERID = userId();
    request.DATUM = mondayOfDate(selectedDateText_);
    request.DAGEN = 7;
    request.ALLEENGESCHREVEN = 0;
    ProjectdataResult week;
    std::vector<std::string> known;
    const CallResult read = deps_.service.readPeriod(request, week, known);
    if (read != CallResult::Ok) {
        return read;
    }
    std::map<int, const ProjectData*> lines;
    visitBookingLines(week.rows, [&](const ProjectData& line) { lines.emplace(line.ID, &line); });
    const std::vector<JournalInput> kept = deps_.typedInput->keptInput();
    for (const std::string& date : dates) {
        if (std::find(known.begin(), known.end(), date) == known.end()) {
            continue; // not known here: it waits for the server
        }
        // The day's rows as a reload of that day would make them, with the kept input back.
        std::vector<SessionRow> rows;
        for (const JournalInput& input : kept) {
            const auto line = lines.find(input.bookingId);
            if (input.date != date || line == lines.end()) {
                continue;
            }
            RowSource source;
            source.project = lineCopy(*line->second);
            SessionRow row = loadedRow(std::move(source), date, false);
            if (row.record.pageEntryIds.empty()) {
                giveNewPage(row);
            }
            rows.push_back(std::move(row));
        }
        restoreInput(rows, kept, date, false);
        CallResult result = CallResult::Ok;
        for (SessionRow& row : rows) {
            for (const SaveOp& op : planRow(row.record, row.input, date).ops) {
                result = send(row, op, warnings);
                if (result != CallResult::Ok) {
                    break;
                }
            }
            if (result != CallResult::Ok) {
                break;
            }
        }
        // What went leaves what is kept of the day; what did not stays.
        deps_.typedInput->keepInput(date, unsavedInput(rows, date));
        if (result != CallResult::Ok) {
            return result;
        }
    }
    return CallResult::Ok;
}

bool WeekSession::copyLastWeek() {
    if (!rowsOfDate_) {
        return false;
    }
    if (locked()) {
        deps_.display.report(
            statusLine(StatusKind::Warning, deps_.texts.translate("hw_copy_locked")));
        return false;
    }
    if (!deps_.typedInput) {
        return false;
    }
    keepTypedInput(); // what is typed now is kept first: its days are left alone
    const std::string monday = mondayOfDate(selectedDateText_);
    HoursService& service = deps_.service;
    const auto read = [&](const std::string& from, int onlyWritten, ProjectdataResult& result,
                          std::vector<std::string>& known) {
        ProjectdataRequest request;
        request.MEDEWERKERID = userId();
        request.DATUM = from;
        request.DAGEN = 7;
        request.ALLEENGESCHREVEN = onlyWritten;
        return service.readPeriod(request, result, known);
    };
    ProjectdataResult lastWeek;
    ProjectdataResult shownWeek;
    std::vector<std::string> lastKnown;
    std::vector<std::string> shownKnown;
    CallResult r = read(dateAfter(monday, -7), 1, lastWeek, lastKnown);
    if (r == CallResult::Ok) {
        r = read(monday, 0, shownWeek, shownKnown);
    }
    if (r != CallResult::Ok) {
        const std::string text =
            service.offline()
                ? deps_.texts.translate("hw_copy_not_here")
                : callResultMessage(deps_.texts, r, service.faultPresent(), service.fault());
        deps_.display.report(statusLine(StatusKind::Error, text));
        return false;
    }
    const bool fromHere = service.offline();
    const WeekCopy copy = planWeekCopy(lastWeek, shownWeek, monday, !locked(),
                                       deps_.typedInput->keptInput(), shownKnown, !fromHere);
    std::string text;
    StatusKind kind = StatusKind::Warning;
    switch (copy.outcome) {
    case WeekCopyOutcome::WeekLocked:
        text = deps_.texts.translate("hw_copy_locked");
        break;
    case WeekCopyOutcome::NothingLastWeek:
        text = deps_.texts.translate("hw_copy_nothing");
        break;
    case WeekCopyOutcome::NothingToCopy:
        text = deps_.texts.translate("hw_copy_full");
        break;
    case WeekCopyOutcome::Copied:
        if (!deps_.typedInput->addInput(copy.inputs)) {
            kind = StatusKind::Error;
            text = deps_.texts.translate("hw_copy_not_kept");
            break;
        }
        // The rows of the shown day get their copied input back, marked, as after a start.
        deps_.display.collectInput();
        reload(true);
        text = deps_.texts.translate(
            copy.days == 1 ? "hw_copied_day" : "hw_copied_days",
            Replacements{{"%s1", hoursToText(copy.hours)}, {"%s2", intToText(copy.days)}});
        break;
    }
    if (!copy.notBookable.empty()) {
        std::string names;
        for (const std::string& name : copy.notBookable) {
            names += (names.empty() ? "" : ", ") + name;
        }
        text += " " + deps_.texts.translate("hw_copy_not_bookable", Replacements{{"%s1", names}});
    }
    if (fromHere || lastKnown.size() < 7 || shownKnown.size() < 7) {
        text += " " + deps_.texts.translate("hw_copy_from_here");
    }
    StatusReport status = statusLine(kind, text);
    status.tooltip = {text}; // the whole of it when the status line cuts it short
    deps_.display.report(status);
    return copy.outcome == WeekCopyOutcome::Copied && kind != StatusKind::Error;
}

bool WeekSession::saveRows() {
    deps_.display.collectInput();
    const std::size_t keptBefore = deps_.service.callsKeptLocally();
    std::vector<std::string> warnings;
    CallResult result = CallResult::Ok;
    for (SessionRow& row : rows_) {
        const RowPlan plan = planRow(row.record, row.input, selectedDateText_);
        if (plan.writeDayBack && row.input.hasDayField) {
            row.input.dayText = withoutHint(plan.dayWriteBack);
        }
        for (const SaveOp& op : plan.ops) {
            result = send(row, op, warnings);
            if (result != CallResult::Ok) {
                break;
            }
            // An update taken from the day field: its page shows the hours now held, so that a
            // later save does not send the page's old value back.
            if (op.kind == SaveOpKind::Update && op.page >= 0 &&
                op.page < static_cast<int>(row.input.pages.size())) {
                std::string& shown = row.input.pages[static_cast<std::size_t>(op.page)].hoursText;
                if (parseHours(shown) != op.entry.UREN) {
                    shown = withoutHint(hoursToText(op.entry.UREN));
                }
            }
        }
        if (result != CallResult::Ok) {
            break;
        }
    }
    if (result == CallResult::Ok) {
        result = saveOtherDays(warnings);
    }
    deps_.display.inputChanged();
    // The server did not answer this save's calls, or hours saved before still wait (a save
    // that sent nothing new, say): they are on this computer until the server answers.
    keptLine_ = result == CallResult::Ok && (deps_.service.callsKeptLocally() != keptBefore ||
                                             !deps_.service.waitingCalls().empty());
    if (keptLine_) {
        deps_.display.report(
            statusLine(StatusKind::Warning, deps_.texts.translate("hw_saved_locally")));
        return true;
    }
    deps_.display.report(saveReport(deps_.texts, result, deps_.service.faultPresent(),
                                    deps_.service.fault(), warnings));
    return result == CallResult::Ok;
}

bool WeekSession::save() {
    const bool saved = saveRows();
    // What went leaves the kept input; what did not stays kept.
    keepTypedInput();
    if (!saved) {
        // Nothing is reloaded: what the service did not take stays in the input, and what it
        // took is known, so the next save does not send it again.
        return false;
    }
    reload(true);
    return true;
}

bool WeekSession::hasUnsavedChanges() const {
    // Nothing can be typed into a locked week. Its rows have no "+" page, so a row with one
    // entry on the day would otherwise read as a new quick entry of the day field's hours.
    if (locked()) {
        return false;
    }
    for (const SessionRow& row : rows_) {
        if (!planRow(row.record, row.input, selectedDateText_).ops.empty()) {
            return true;
        }
    }
    return false;
}

bool WeekSession::settleUnsaved(UnsavedCase what, bool& saved, int days) {
    saved = false;
    deps_.display.collectInput();
    const bool sameWeek =
        what == UnsavedCase::DateChange &&
        mondayOfDate(dateAfter(selectedDateText_, days)) == mondayOfDate(selectedDateText_);
    // The other days' input (a copied week) goes with the week's Save or Discard.
    const std::vector<std::string> otherDays =
        sameWeek ? std::vector<std::string>{} : otherDaysWithInput();
    const bool unsavedHere = hasUnsavedChanges();
    if (!unsavedHere && otherDays.empty()) {
        return true;
    }
    if (sameWeek && deps_.typedInput && rowsOfDate_) {
        // Within the week, rows marked "not saved" keep their input on this computer and show
        // it again on their day: the week is looked through before it is saved.
        const bool allMarked = std::all_of(rows_.begin(), rows_.end(), [&](const SessionRow& row) {
            return row.restored || planRow(row.record, row.input, selectedDateText_).ops.empty();
        });
        if (allMarked && keepTypedInput()) {
            return true;
        }
    }
    switch (deps_.questions.askUnsaved(what)) {
    case UnsavedAnswer::Stay:
        return false;
    case UnsavedAnswer::Discard:
        if (deps_.typedInput && rowsOfDate_) {
            deps_.typedInput->keepInput(selectedDateText_, {});
            for (const std::string& date : otherDays) {
                deps_.typedInput->keepInput(date, {});
            }
        }
        return true;
    case UnsavedAnswer::Save:
        break;
    }
    // A failed save tells why on the status line; the input stays.
    saved = saveRows();
    keepTypedInput();
    return saved;
}

// Submitting.

bool WeekSession::submit() {
    if (locked()) {
        return false;
    }
    bool saved = false;
    if (!settleUnsaved(UnsavedCase::Submit, saved)) {
        return false;
    }
    if (!deps_.questions.confirmSubmit()) {
        if (saved) {
            reload(true); // the rows as the service now holds them; the saved line stays
        }
        return false;
    }
    const std::optional<int> user = TableValues::userId(deps_.settings);
    if (!user) {
        return false;
    }
    SetWeekstateRequest request;
    request.MEDEWERKERID = *user;
    request.DATUM = selectedDateText_;
    request.PROJECTID = 0;
    request.STATUS = "R";
    request.RECORD.MEDEWERKERID = *user;
    request.RECORD.DATUM = selectedDateText_;
    request.RECORD.STATUS = "R";
    ChangeResult result;
    const CallResult r = deps_.service.setWeekstatus(request, result);
    if (r != CallResult::Ok) {
        deps_.display.report(statusLine(
            StatusKind::Error, callResultMessage(deps_.texts, r, deps_.service.faultPresent(),
                                                 deps_.service.fault())));
        if (saved) {
            reload(true);
        }
        return false;
    }
    // The status line says what is true now: nothing of a save before the submission.
    reload();
    return true;
}

// Dates.

DateMove WeekSession::changeDate(int days) {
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
    if (!settleUnsaved(UnsavedCase::DateChange, saved, days)) {
        return DateMove::Stayed;
    }
    selectedDate_ += static_cast<std::int64_t>(days) * 86400;
    // After a save the status line keeps its outcome (its warnings or the saved line);
    // otherwise it shows the new week's remark or nothing.
    reload(saved);
    return DateMove::Moved;
}

bool WeekSession::checkMidnight() {
    const std::tm local = localDate(deps_.clock.now());
    deps_.display.collectInput();
    if (!midnight_.check(local.tm_hour, local.tm_min, hasUnsavedChanges())) {
        return false;
    }
    selectedDate_ = deps_.clock.now();
    reload();
    return true;
}

bool WeekSession::retryKept() {
    const std::int64_t now = deps_.clock.now();
    if (now - lastKeptTry_ < 60 && now >= lastKeptTry_) {
        return false;
    }
    lastKeptTry_ = now;
    const bool wasOffline = deps_.service.offline();
    const bool sent = deps_.service.retryKept();
    // Nothing went and the server is as it was (answering, or still away): the rows and the
    // status line (a kept save's line, say) stay as they are.
    if (!sent && deps_.service.offline() == wasOffline) {
        return false;
    }
    deps_.display.collectInput();
    if (hasUnsavedChanges()) {
        // Sending a kept call of a row takes that row's typed input out of the journal: it goes
        // back in as the rows hold it. The rows stay; their marks follow what still waits.
        keepTypedInput();
        markWaiting();
        if (sent && nothingKept()) {
            reportKeptSent();
        }
        return true;
    }
    reload(sent);
    if (sent && nothingKept()) {
        reportKeptSent();
    }
    return true;
}

bool WeekSession::nothingKept() const {
    return !deps_.service.offline() && deps_.service.waitingCalls().empty() &&
           deps_.service.keptConflicts().empty();
}

void WeekSession::reportKeptSent() {
    deps_.display.report(statusLine(StatusKind::Ok, deps_.texts.translate("hw_kept_sent")));
    keptLine_ = false;
}

bool WeekSession::keepTypedInput() {
    // Rows that did not load, or a locked week, hold nothing typed: what is kept of the date
    // stays as it is.
    if (!deps_.typedInput || !rowsOfDate_ || locked()) {
        return true;
    }
    deps_.display.collectInput();
    return deps_.typedInput->keepInput(selectedDateText_, unsavedInput(rows_, selectedDateText_));
}

bool WeekSession::discardRestored(SessionRow& row) {
    if (!row.restored || !deps_.questions.confirmDiscard(joinedPath(row.path))) {
        return false;
    }
    deps_.display.collectInput();
    row.input = row.loadedInput;
    row.restored = false;
    deps_.display.inputChanged();
    keepTypedInput();
    if (restoredRows() == 0) {
        deps_.display.report(statusLine(StatusKind::None, "")); // it said the input was back
    }
    return true;
}

bool WeekSession::isSelectedDateToday() const {
    return sameLocalDay(selectedDate_, deps_.clock.now());
}

bool WeekSession::hasHoursToday() const {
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
    deps_.timers.stop(row.bookingId());
    deps_.display.inputChanged();
    keepTypedInput(); // typed by the timer
}

void WeekSession::cancelTimer(const SessionRow& row) {
    deps_.timers.stop(row.bookingId());
}
