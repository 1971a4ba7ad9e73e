/*
 * Keeps the journal's hour calls in step with the server. addJournalCalls gives calls ids and
 * writes them, and sendJournalCall moves one call through Sending to removal or Queued, writing
 * the journal at each step. syncJournal first reads every date its calls name, then settles each
 * call in journal order against a model of the server's entries for its row and date. That model
 * is updated after each send, so each call is judged against what the calls before it left.
 * settleConflict resolves a reported conflict by rewriting the call against a fresh read or by
 * dropping it with its typed input.
 */
#include "hours/core/JournalSync.h"

#include <algorithm>
#include <map>

namespace {

// Linear search by id; the pointer points into `contents.calls` and is only good until that vector
// is changed or `contents` is reassigned.
JournalCall* findCall(JournalContents& contents, std::uint64_t id) {
    for (JournalCall& call : contents.calls) {
        if (call.id == id) {
            return &call;
        }
    }
    return nullptr;
}

// Must run straight after the call it describes, since the delivery and status are read from the
// service's last call; Ok yields a default outcome.
CallOutcome outcomeOf(CallResult result, const HoursService& service) {
    if (result == CallResult::Ok) {
        return {};
    }
    return {result, service.lastDelivery(), service.lastStatus()};
}

// Depth-first walk: a node with an empty TYPE and a matching ID is the booking line, and its hour
// entries of `date` are copied out. Every node's children are still searched, so matches at any
// depth are collected.
void collectEntries(const RecordList<ProjectData>& tree, int bookingId, const std::string& date,
                    std::vector<HourEntry>& out) {
    for (const auto& node : tree) {
        if (node->TYPE.empty() && node->ID == bookingId) {
            for (const auto& entry : node->UURDATA) {
                if (entry->DATUM == date) {
                    out.push_back(*entry);
                }
            }
        }
        collectEntries(node->DATA, bookingId, date, out);
    }
}

// Drops the typed input of a row and date once none of its calls is left.
void dropSettledInput(JournalContents& contents, int bookingId, const std::string& date) {
    // Any call left for this row and date keeps the input, so nothing is dropped until the last of
    // them is settled.
    for (const JournalCall& call : contents.calls) {
        if (call.bookingId == bookingId && call.date == date) {
            return;
        }
    }
    contents.inputs.erase(std::remove_if(contents.inputs.begin(), contents.inputs.end(),
                                         [&](const JournalInput& input) {
                                             return input.bookingId == bookingId &&
                                                    input.date == date;
                                         }),
                          contents.inputs.end());
}

CallResult callService(HoursService& service, const JournalCall& call, JournalSend& sent) {
    HourEntry entry = call.sent;
    // An insert always goes with ID 0, so a provisional or stale id in the kept entry never
    // reaches the server.
    if (call.kind == SaveOpKind::Insert) {
        entry.ID = 0;
    }
    InsertResult answer;
    const CallResult r = sendHourChange(service, call.kind, call.entryId, entry, answer);
    // newId and warnings are filled only when the service took the call; on failure `sent` keeps
    // its defaults.
    if (r == CallResult::Ok) {
        sent.newId = answer.ID;
        sent.warnings = answer.warnings;
    }
    return r;
}

} // namespace

// Ids run on from nextCallId, one per call, in order: three calls starting at 10 get 10, 11 and
// 12. The journal is changed only by the single replace, so on failure neither the journal nor
// `ids` changes.
bool addJournalCalls(Journal& journal, std::vector<JournalCall> calls,
                     std::vector<std::uint64_t>* ids) {
    JournalContents next = journal.contents();
    std::uint64_t id = journal.nextCallId();
    std::vector<std::uint64_t> given;
    for (JournalCall& call : calls) {
        call.id = id++;
        given.push_back(call.id);
        next.calls.push_back(std::move(call));
    }
    if (journal.replace(std::move(next)) != JournalWrite::Written) {
        return false;
    }
    if (ids) {
        ids->insert(ids->end(), given.begin(), given.end());
    }
    return true;
}

// The call is looked up in a copy of the contents; a missing id is reported as a journal failure
// with nothing sent.
JournalSend sendJournalCall(Journal& journal, HoursService& service, std::uint64_t callId) {
    JournalSend sent;
    JournalContents next = journal.contents();
    JournalCall* call = findCall(next, callId);
    if (!call) {
        sent.journalFailed = true;
        return sent;
    }
    // A copy is kept for sending and settling because `call` points into `next`, which is
    // reassigned after the send.
    const JournalCall going = *call;
    // Written as going out before it goes (a call added as Sending already is).
    if (call->state != JournalCallState::Sending) {
        call->state = JournalCallState::Sending;
        if (journal.replace(next) != JournalWrite::Written) {
            sent.journalFailed = true;
            return sent;
        }
    }
    const CallResult r = callService(service, going, sent);
    sent.outcome = outcomeOf(r, service);
    // Reread so the result is applied to the journal as last written, with the call in its Sending
    // state.
    next = journal.contents();
    if (r != CallResult::Ok && isUncertain(sent.outcome)) {
        return sent; // stays Sending: settled when the server answers again
    }
    if (r != CallResult::Ok && r != CallResult::ServiceError) {
        // Not delivered (no connection, credentials refused, ...): it waits for the next try.
        findCall(next, callId)->state = JournalCallState::Queued;
    } else {
        // Taken, or refused by the service itself: either way it is not in flight any more.
        next.calls.erase(std::remove_if(next.calls.begin(), next.calls.end(),
                                        [&](const JournalCall& c) { return c.id == callId; }),
                         next.calls.end());
        if (r == CallResult::Ok) {
            dropSettledInput(next, going.bookingId, going.date);
        }
    }
    // A call the server took may leave the journal on disk later: found again after a crash, it
    // is settled as done without being sent.
    if (journal.replace(std::move(next), r != CallResult::Ok) != JournalWrite::Written) {
        sent.journalFailed = true;
    }
    return sent;
}

// Collects from the whole tree in one pass; an empty vector when the row has no entries that day.
std::vector<HourEntry> bookingEntriesOn(const RecordList<ProjectData>& tree, int bookingId,
                                        const std::string& date) {
    std::vector<HourEntry> entries;
    collectEntries(tree, bookingId, date, entries);
    return entries;
}

namespace {

// The server's projects with entries on one date.
CallResult readDay(HoursService& service, int userId, const std::string& date,
                   ProjectdataResult& day) {
    // One user, one day: the answer holds only what the server has for `date`.
    ProjectdataRequest request;
    request.MEDEWERKERID = userId;
    request.DATUM = date;
    request.DAGEN = 1;
    request.ALLEENGESCHREVEN = 1;
    return service.getUrenschrijvenProjectdata(request, day);
}

} // namespace

namespace {

void removeCall(JournalContents& contents, std::uint64_t id) {
    contents.calls.erase(std::remove_if(contents.calls.begin(), contents.calls.end(),
                                        [&](const JournalCall& c) { return c.id == id; }),
                         contents.calls.end());
}

} // namespace

// Insert appends the sent entry under its new id. Update overwrites every entry with that id but
// keeps the id. Delete removes every entry with that id. An update or delete whose id is absent
// leaves `server` as it was.
void applyCallTo(const JournalCall& call, int newId, std::vector<HourEntry>& server) {
    switch (call.kind) {
    case SaveOpKind::Insert: {
        HourEntry entry = call.sent;
        entry.ID = newId;
        server.push_back(entry);
        break;
    }
    case SaveOpKind::Update:
        for (HourEntry& entry : server) {
            if (entry.ID == call.entryId) {
                entry = call.sent;
                entry.ID = call.entryId;
            }
        }
        break;
    case SaveOpKind::Delete:
        server.erase(std::remove_if(server.begin(), server.end(),
                                    [&](const HourEntry& e) { return e.ID == call.entryId; }),
                     server.end());
        break;
    }
}

SyncReport syncJournal(Journal& journal, HoursService& service, int userId) {
    SyncReport report;
    std::map<std::string, ProjectdataResult> days;
    // Each distinct date is read once. `days[call.date]` creates the slot before the read, so
    // later calls of that date skip it. Any failed read stops the sync before the journal is
    // touched.
    for (const JournalCall& call : journal.contents().calls) {
        if (days.count(call.date)) {
            continue;
        }
        const CallResult r = readDay(service, userId, call.date, days[call.date]);
        if (r != CallResult::Ok) {
            report.stopped = outcomeOf(r, service);
            return report;
        }
    }
    // The server's entries per row and date, kept in step as calls go, so that each call is
    // settled against the server as the calls before it left it.
    using RowDate = std::pair<int, std::string>;
    std::map<RowDate, std::vector<HourEntry>> model;
    // Inserts of one row and date claim the server's new entries one by one.
    std::map<RowDate, std::set<int>> claimed;
    // An entry made while the server was away has a provisional id (minus its insert's call id)
    // until its insert went: the server's id then.
    std::map<int, int>& realIds = report.realIds;
    // A copy, since the journal is replaced while the loop runs and its calls vector changes under
    // it.
    const std::vector<JournalCall> calls = journal.contents().calls;
    for (JournalCall call : calls) {
        const RowDate key{call.bookingId, call.date};
        // Filled lazily from the day's tree the first time a row and date comes up; later calls of
        // that key see it as earlier calls left it.
        if (!model.count(key)) {
            model[key] = bookingEntriesOn(days[call.date].rows, call.bookingId, call.date);
        }
        std::vector<HourEntry>& server = model[key];
        // The insert's new id is written into the call and the journal before the call is settled.
        // A crash after this point leaves a call that names the server's id.
        if (call.entryId < 0) {
            const auto real = realIds.find(call.entryId);
            if (real == realIds.end()) {
                continue; // its insert has not gone (a conflict, a refusal): it waits too
            }
            for (HourEntry& entry : call.before) {
                if (entry.ID == call.entryId) {
                    entry.ID = real->second;
                }
            }
            call.entryId = real->second;
            call.sent.ID = real->second;
            JournalContents next = journal.contents();
            *findCall(next, call.id) = call;
            if (journal.replace(std::move(next)) != JournalWrite::Written) {
                report.journalFailed = true;
                return report;
            }
        }
        const Settlement settlement = settleCall(call, server, claimed[key]);
        // A conflict stays in the journal untouched and is reported with the model as it stands
        // now.
        if (settlement.settled == Settled::Conflict) {
            report.conflicts.push_back({call, server});
            continue;
        }
        if (settlement.settled == Settled::Done) {
            // Provisional ids are minus the insert's call id: call 7 maps -7 to the entry the
            // server already held.
            if (call.kind == SaveOpKind::Insert) {
                realIds[-static_cast<int>(call.id)] = settlement.entryId;
            }
            JournalContents next = journal.contents();
            removeCall(next, call.id);
            dropSettledInput(next, call.bookingId, call.date);
            if (journal.replace(std::move(next)) != JournalWrite::Written) {
                report.journalFailed = true;
                return report;
            }
            ++report.done;
            continue;
        }
        // settleCall found the call missing on the server, so it is sent now; sendJournalCall
        // itself removes, requeues or leaves it Sending.
        JournalSend sent = sendJournalCall(journal, service, call.id);
        if (sent.journalFailed) {
            report.journalFailed = true;
            return report;
        }
        // A refused call already left the journal in sendJournalCall; the rest go on.
        if (sent.outcome.result == CallResult::ServiceError) {
            report.refused.push_back({call, sent.outcome, service.faultPresent(), service.fault()});
            continue;
        }
        // Any other failure, a lost answer included, stops the loop; that call and every later one
        // stay in the journal.
        if (sent.outcome.result != CallResult::Ok) {
            report.stopped = sent.outcome;
            return report;
        }
        // The model takes this change so the next call of the same row and date settles against
        // it; the new entry is claimed so no later insert takes it as its own.
        applyCallTo(call, sent.newId, server);
        if (call.kind == SaveOpKind::Insert) {
            realIds[-static_cast<int>(call.id)] = sent.newId;
            claimed[key].insert(sent.newId);
        }
        ++report.sent;
        report.warnings.insert(report.warnings.end(), sent.warnings.begin(), sent.warnings.end());
    }
    return report;
}

JournalSend settleConflict(Journal& journal, HoursService& service, int userId,
                           std::uint64_t callId, bool keepMine) {
    JournalSend sent;
    JournalContents next = journal.contents();
    JournalCall* call = findCall(next, callId);
    if (!call) {
        sent.journalFailed = true;
        return sent;
    }
    // A copy of the call as it was, since `call` points into `next`, which is written and changed
    // below.
    const JournalCall was = *call;
    std::optional<SaveOp> op;
    if (keepMine) {
        ProjectdataResult day;
        // A failed read leaves the call and the journal as they were; only the outcome is
        // returned.
        const CallResult r = readDay(service, userId, was.date, day);
        if (r != CallResult::Ok) {
            sent.outcome = outcomeOf(r, service);
            return sent;
        }
        const std::vector<HourEntry> server = bookingEntriesOn(day.rows, was.bookingId, was.date);
        op = ::keepMine(was, server);
        if (op) {
            // The call now stands against the server as it is: it is settled like any other if
            // its answer is lost.
            call->kind = op->kind;
            // An insert goes out with entryId 0, like a fresh one. The call is written as Queued,
            // so sendJournalCall's own write to Sending comes before the send.
            call->entryId = op->kind == SaveOpKind::Insert ? 0 : op->entryId;
            call->sent = op->entry;
            call->before = server;
            call->state = JournalCallState::Queued;
            if (journal.replace(next) != JournalWrite::Written) {
                sent.journalFailed = true;
                return sent;
            }
            return sendJournalCall(journal, service, callId);
        }
    }
    // Reached when the user takes the server's version, or when keepMine gives no operation to
    // send.
    next.calls.erase(std::remove_if(next.calls.begin(), next.calls.end(),
                                    [&](const JournalCall& c) { return c.id == callId; }),
                     next.calls.end());
    if (!keepMine) {
        // The server's version stands: the typed input of that row and date goes with the call.
        next.inputs.erase(std::remove_if(next.inputs.begin(), next.inputs.end(),
                                         [&](const JournalInput& input) {
                                             return input.bookingId == was.bookingId &&
                                                    input.date == was.date;
                                         }),
                          next.inputs.end());
    } else {
        // Keeping mine with nothing to send drops the input only when no other call of that row
        // and date is left.
        dropSettledInput(next, was.bookingId, was.date);
    }
    if (journal.replace(std::move(next)) != JournalWrite::Written) {
        sent.journalFailed = true;
    }
    return sent;
}
