// The week session and what waits on this computer: typed input kept, hours saved while the
// server was away, and the conflicts the user is asked about.
#include "hours/core/WeekSession.h"

#include "config/UserSettings.h"
#include "hours/core/Calendar.h"
#include "hours/core/WeekCopy.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <map>
#include <utility>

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
