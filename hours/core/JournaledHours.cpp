/*
 * Wraps an HoursService so that hour inserts, updates and deletes go through a journal kept on
 * disk per user and server. write is the common path for the three calls. It settles earlier calls
 * first, maps provisional ids, records what was shown as the call's before-state, then sends the
 * call or keeps it and answers with a provisional id. Offline state comes from noteOutcome and
 * gates retries through shouldTry. Conflicts, refusals and typed input are held here and offered
 * for the user to settle.
 */
#include "hours/core/JournaledHours.h"

#include "hours/core/Calendar.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <set>

namespace {

const JournalCall* findCall(const JournalContents& contents, std::uint64_t id) {
    for (const JournalCall& call : contents.calls) {
        if (call.id == id) {
            return &call;
        }
    }
    return nullptr;
}

} // namespace

JournaledHours::JournaledHours(HoursService& inner, const Translations& texts,
                               std::string dataFolder, std::function<JournalIdentity()> identity)
    : inner_(inner), texts_(texts), dataFolder_(std::move(dataFolder)),
      identity_(std::move(identity)) {}

JournaledHours::~JournaledHours() = default;

// The identity is asked for on every call. The store is rebuilt and its journal loaded only when
// user or server changes, which also forgets the other identity's shown entries. The user id is
// refreshed each time.
JournaledHours::Store* JournaledHours::store() {
    if (dataFolder_.empty()) {
        return nullptr;
    }
    const JournalIdentity who = identity_();
    if (who.user.empty() || who.server.empty()) {
        return nullptr;
    }
    if (!store_ || store_->who.user != who.user || store_->who.server != who.server) {
        store_ = std::make_unique<Store>(dataFolder_, who);
        store_->journal.load();
        shown_.clear();
    }
    store_->who.userId = who.userId;
    return store_.get();
}

Journal* JournaledHours::journal() {
    Store* s = store();
    return s ? &s->journal : nullptr;
}

// Ok or a service fault means the server answered, so the object is online again. The listener
// hears only real changes.
void JournaledHours::noteOutcome(CallResult result) {
    const bool was = offline_;
    if (result == CallResult::Ok || result == CallResult::ServiceError) {
        offline_ = false;
    } else {
        offline_ = isOffline({result, inner_.lastDelivery(), inner_.lastStatus()});
        // No connection at all (which may take the whole connect time to find out) makes the
        // calls right after it keep to this computer; a cut connection is tried again at once.
        if (offline_) {
            // Left untouched while online; set only on entry to or within the offline state.
            lastFailure_ = inner_.lastDelivery() == CallDelivery::NoConnection
                               ? std::chrono::steady_clock::now()
                               : std::chrono::steady_clock::time_point{};
        }
    }
    if (offline_ != was && offlineListener_) {
        offlineListener_(offline_);
    }
}

// Starts the quiet period at once, and calls no listener.
void JournaledHours::startOffline() {
    offline_ = true;
    lastFailure_ = std::chrono::steady_clock::now();
}

// While offline, a try is allowed again once kQuietAfterFailure has passed since the last recorded
// failure.
bool JournaledHours::shouldTry() const {
    return !offline_ || std::chrono::steady_clock::now() - lastFailure_ >= kQuietAfterFailure;
}

// This fault stands in for the inner service's in faultPresent and fault until write or
// setWeekstatus clears it.
void JournaledHours::refuse(const std::string& text) {
    ownFault_ = true;
    fault_ = SoapFault();
    fault_.faultstring = text;
}

bool JournaledHours::faultPresent() const {
    return ownFault_ || inner_.faultPresent();
}

const SoapFault& JournaledHours::fault() const {
    return ownFault_ ? fault_ : inner_.fault();
}

// `force` skips the quiet period. The conflict and refusal lists are replaced by this run's, while
// provisional-to-real ids are merged and kept across runs. It returns true when any call left the
// journal as done or sent.
bool JournaledHours::retry(bool force) {
    Store* s = store();
    if (!s || s->journal.contents().calls.empty() || (!force && !shouldTry())) {
        return false;
    }
    const SyncReport report = syncJournal(s->journal, inner_, s->who.userId);
    conflicts_ = report.conflicts;
    refused_ = report.refused;
    for (const auto& [provisional, real] : report.realIds) {
        realIds_[provisional] = real;
    }
    noteOutcome(report.stopped.result);
    keptSent_ += static_cast<std::size_t>(report.done + report.sent);
    return report.done + report.sent > 0;
}

bool JournaledHours::retryKept() {
    Store* s = store();
    // With nothing to sync while offline, a week-status read of the last week asked for probes
    // whether the server is back; its answer matters only to noteOutcome.
    if (offline_ && lastWeekRequest_ && (!s || s->journal.contents().calls.empty())) {
        Weekstate state;
        noteOutcome(inner_.getWeekstatus(*lastWeekRequest_, state));
        return false;
    }
    return retry(true);
}

JournalSend JournaledHours::settle(std::uint64_t callId, bool keepMine) {
    JournalSend sent;
    Store* s = store();
    if (!s) {
        sent.journalFailed = true;
        return sent;
    }
    sent = settleConflict(s->journal, inner_, s->who.userId, callId, keepMine);
    noteOutcome(sent.outcome.result);
    // The conflict leaves the list whatever settleConflict returned.
    conflicts_.erase(std::remove_if(conflicts_.begin(), conflicts_.end(),
                                    [&](const JournalConflict& c) { return c.call.id == callId; }),
                     conflicts_.end());
    return sent;
}

std::vector<KeptConflict> JournaledHours::keptConflicts() const {
    std::vector<KeptConflict> kept;
    for (const JournalConflict& conflict : conflicts_) {
        KeptConflict k;
        k.id = conflict.call.id;
        k.bookingId = conflict.call.bookingId;
        k.date = conflict.call.date;
        k.mineDeletes = conflict.call.kind == SaveOpKind::Delete;
        k.mine = conflict.call.sent.UREN;
        // The server's side counts as gone unless an entry still carries the call's entry id.
        k.serverGone = true;
        for (const HourEntry& entry : conflict.server) {
            if (entry.ID == conflict.call.entryId) {
                k.serverGone = false;
                k.server = entry.UREN;
            }
        }
        kept.push_back(k);
    }
    return kept;
}

std::vector<WaitingCall> JournaledHours::waitingCalls() {
    std::vector<WaitingCall> waiting;
    Store* s = store();
    if (!s) {
        return waiting;
    }
    // One item per journal call other than a conflict, so a row and date can appear more than
    // once.
    for (const JournalCall& call : s->journal.contents().calls) {
        const bool conflict =
            std::any_of(conflicts_.begin(), conflicts_.end(),
                        [&](const JournalConflict& c) { return c.call.id == call.id; });
        if (!conflict) {
            waiting.push_back({call.bookingId, call.date});
        }
    }
    return waiting;
}

std::vector<JournalInput> JournaledHours::keptInput() {
    Store* s = store();
    return s ? s->journal.contents().inputs : std::vector<JournalInput>{};
}

// All kept input of `date` is replaced by `inputs`; input of other dates stays.
bool JournaledHours::keepInput(const std::string& date, const std::vector<JournalInput>& inputs) {
    Store* s = store();
    if (!s) {
        return false;
    }
    JournalContents next = s->journal.contents();
    next.inputs.erase(std::remove_if(next.inputs.begin(), next.inputs.end(),
                                     [&](const JournalInput& input) { return input.date == date; }),
                      next.inputs.end());
    next.inputs.insert(next.inputs.end(), inputs.begin(), inputs.end());
    // Typing that changes nothing kept (a key and its undo, a field left) costs no write.
    if (printJournal(next) == printJournal(s->journal.contents())) {
        return true;
    }
    return s->journal.replace(std::move(next)) == JournalWrite::Written;
}

bool JournaledHours::addInput(const std::vector<JournalInput>& inputs) {
    Store* s = store();
    if (!s) {
        return false;
    }
    JournalContents next = s->journal.contents();
    // Appended as is; entries already kept for the same row and date are not removed.
    next.inputs.insert(next.inputs.end(), inputs.begin(), inputs.end());
    return s->journal.replace(std::move(next)) == JournalWrite::Written;
}

CallResult JournaledHours::write(JournalCall call, int& newId, std::vector<std::string>& warnings) {
    ownFault_ = false;
    Store* s = store();
    // Not forced, so during the quiet period nothing is retried here.
    if (s && !s->journal.contents().calls.empty()) {
        retry(false); // lost answers are settled before anything goes out again
    }
    if (s && call.entryId < 0) {
        // An entry made while the server was away.
        const JournalCall* insert =
            findCall(s->journal.contents(), static_cast<std::uint64_t>(-call.entryId));
        // The provisional id is minus the insert's call id: entry -12 belongs to call 12.
        const auto real = realIds_.find(call.entryId);
        // The insert went and its server id is known, so this call goes on under the real id.
        if (!insert && real != realIds_.end()) {
            call.entryId = real->second;
            call.sent.ID = real->second;
        } else if (insert && insert->state == JournalCallState::Queued) {
            // Never sent: the insert itself is changed, or dropped.
            JournalContents next = s->journal.contents();
            auto at = std::find_if(next.calls.begin(), next.calls.end(),
                                   [&](const JournalCall& c) { return c.id == insert->id; });
            if (call.kind == SaveOpKind::Delete) {
                next.calls.erase(at);
            } else {
                at->sent = call.sent;
                at->sent.ID = 0;
            }
            if (s->journal.replace(std::move(next)) != JournalWrite::Written) {
                return CallResult::ConnectionFailed;
            }
            // The answer keeps the provisional id, since the entry still has no server id.
            newId = call.entryId;
            ++kept_;
            return CallResult::Ok;
        } else if (!insert) {
            refuse(texts_.translate("hw_entry_unknown"));
            return CallResult::ServiceError;
        }
    }
    // Created empty for a row and date not yet shown. The call keeps what the user saw, so it can
    // later be settled against the server.
    std::vector<HourEntry>& shown = shown_[{call.bookingId, call.date}];
    call.before = shown;
    // A call about to go is written as going out at once: one write to the disk before it goes.
    const bool tryNow = shouldTry();
    call.state = tryNow ? JournalCallState::Sending : JournalCallState::Queued;
    std::vector<std::uint64_t> ids;
    if (!s || !addJournalCalls(s->journal, {call}, &ids)) {
        // Without a journal (no data folder, or it cannot be written) the call goes as it always
        // did, and nothing is kept while the server is away.
        CallResult r = CallResult::ServiceError;
        switch (call.kind) {
        case SaveOpKind::Insert: {
            InsertResult result;
            r = inner_.insertUur(call.sent, result);
            newId = result.ID;
            warnings = result.warnings;
            break;
        }
        case SaveOpKind::Update: {
            UpdateHourRequest request;
            request.ID = call.entryId;
            request.RECORD = call.sent;
            ChangeResult result;
            r = inner_.updateUur(request, result);
            warnings = result.warnings;
            break;
        }
        case SaveOpKind::Delete: {
            ChangeResult result;
            r = inner_.deleteUur(call.entryId, result);
            break;
        }
        }
        noteOutcome(r);
        return r;
    }
    // addJournalCalls was given one call, so exactly one id came back.
    const std::uint64_t id = ids.front();
    const int provisional = -static_cast<int>(id);
    if (tryNow) {
        const JournalSend sent = sendJournalCall(s->journal, inner_, id);
        noteOutcome(sent.outcome.result);
        if (sent.outcome.result == CallResult::Ok) {
            newId = sent.newId;
            warnings = sent.warnings;
            // The shown entries follow the server's change, so the next call of this row and date
            // records the right before-state.
            applyCallTo(call, newId, shown);
            return CallResult::Ok;
        }
        if (!isOffline(sent.outcome)) {
            // Refused (a fault, the credentials): it does not wait in the journal.
            JournalContents next = s->journal.contents();
            next.calls.erase(std::remove_if(next.calls.begin(), next.calls.end(),
                                            [&](const JournalCall& c) { return c.id == id; }),
                             next.calls.end());
            // The result of this write is not checked; the failure returned is the service's.
            s->journal.replace(std::move(next));
            return sent.outcome.result;
        }
    }
    // Out of reach, or the answer was lost: the call waits in the journal and counts as taken.
    newId = provisional;
    applyCallTo(call, provisional, shown);
    ++kept_;
    return CallResult::Ok;
}

CallResult JournaledHours::insertUur(const HourEntry& entry, InsertResult& result) {
    JournalCall call;
    call.kind = SaveOpKind::Insert;
    // The entry's RESOURCEID is taken as the booking row the call is settled against.
    call.bookingId = entry.RESOURCEID;
    call.date = entry.DATUM;
    call.sent = entry;
    int newId = 0;
    std::vector<std::string> warnings;
    const CallResult r = write(call, newId, warnings);
    if (r == CallResult::Ok) {
        result.ID = newId;
        result.warnings = warnings;
    }
    return r;
}

CallResult JournaledHours::updateUur(const UpdateHourRequest& request, ChangeResult& result) {
    JournalCall call;
    call.kind = SaveOpKind::Update;
    call.bookingId = request.RECORD.RESOURCEID;
    call.date = request.RECORD.DATUM;
    call.entryId = request.ID;
    call.sent = request.RECORD;
    int newId = 0;
    std::vector<std::string> warnings;
    const CallResult r = write(call, newId, warnings);
    if (r == CallResult::Ok) {
        // RESULT is set to 1 for a kept call too, since write answers Ok for it.
        result.RESULT = 1;
        result.warnings = warnings;
    }
    return r;
}

CallResult JournaledHours::deleteUur(int id, ChangeResult& result) {
    JournalCall call;
    call.kind = SaveOpKind::Delete;
    call.entryId = id;
    // The row and date of the entry, from what the last reload showed.
    for (const auto& [rowDate, entries] : shown_) {
        for (const HourEntry& entry : entries) {
            if (entry.ID == id) {
                call.bookingId = rowDate.first;
                call.date = rowDate.second;
            }
        }
    }
    // A zero bookingId here means no shown entry supplied a row.
    if (call.bookingId == 0) {
        // Not shown here: nothing to settle it against later, so it goes straight through.
        const CallResult r = inner_.deleteUur(id, result);
        noteOutcome(r);
        return r;
    }
    int newId = 0;
    std::vector<std::string> warnings;
    const CallResult r = write(call, newId, warnings);
    if (r == CallResult::Ok) {
        result.RESULT = 1;
    }
    return r;
}

CallResult JournaledHours::setWeekstatus(const SetWeekstateRequest& request, ChangeResult& result) {
    ownFault_ = false;
    Store* s = store();
    if (s && !s->journal.contents().calls.empty()) {
        // Forced, so calls that can go leave the journal before the week is checked for waiting
        // ones.
        retry(true);
    }
    // A week still holding journal calls is not submitted; the refusal text becomes this object's
    // own fault.
    if (s && s->journal.contents().holdsWeek(request.DATUM)) {
        refuse(texts_.translate("hw_submit_waiting"));
        return CallResult::ServiceError;
    }
    const CallResult r = inner_.setWeekstatus(request, result);
    noteOutcome(r);
    return r;
}

int offlineStartUserId(CallResult login, CallDelivery delivery, int status,
                       const std::string& dataFolder, const std::string& user,
                       const std::string& server) {
    // 0 unless the login failed in a way isOffline counts as offline and both a data folder and a
    // user are given; otherwise the user id that WeekCache holds for that user and server.
    if (!isOffline({login, delivery, status}) || dataFolder.empty() || user.empty()) {
        return 0;
    }
    return WeekCache(dataFolder, user, server).lastUserId();
}
