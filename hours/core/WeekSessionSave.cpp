// The week session's saves, the copy of last week and the submission.
#include "hours/core/WeekSession.h"

#include "config/UserSettings.h"
#include "hours/core/Calendar.h"
#include "hours/core/WeekCopy.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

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
