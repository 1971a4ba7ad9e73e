/*
 * Decides, without a network, what a failed call means and how an unconfirmed save call stands
 * against the server's entries as read again. isOffline and isUncertain classify a CallOutcome by
 * result, delivery and HTTP status. settleCall compares the call's sent values and its
 * before-snapshot with the server using entryValuesMatch, and threads a shared claimed set through
 * the inserts of one pass. keepMine then rebuilds the user's version as a fresh SaveOp after a
 * conflict.
 */
#include "hours/core/Reconcile.h"

#include <algorithm>
#include <cmath>

namespace {

bool isGatewayFailure(int status) {
    return status == 502 || status == 503 || status == 504;
}

const std::string* fieldValue(const HourEntry& entry, const std::string& name) {
    for (const auto& [fieldName, value] : entry.extraFields) {
        if (fieldName == name) {
            return &value;
        }
    }
    return nullptr;
}

const HourEntry* findEntry(const std::vector<HourEntry>& entries, int id) {
    for (const HourEntry& entry : entries) {
        if (entry.ID == id) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace

bool isOffline(const CallOutcome& outcome) {
    if (outcome.result != CallResult::ConnectionFailed) {
        return false;
    }
    switch (outcome.delivery) {
    // A gateway's 502, 503 or 504 counts as offline, while a rejected certificate never does.
    case CallDelivery::NoConnection:
    case CallDelivery::AnswerLost:
        return true;
    case CallDelivery::Answered:
        return isGatewayFailure(outcome.status);
    case CallDelivery::CertificateRejected:
        return false;
    }
    return false;
}

bool isUncertain(const CallOutcome& outcome) {
    if (outcome.result != CallResult::ConnectionFailed) {
        return false;
    }
    // NoConnection is offline but not uncertain, because the request never left.
    return outcome.delivery == CallDelivery::AnswerLost ||
           (outcome.delivery == CallDelivery::Answered && isGatewayFailure(outcome.status));
}

bool entryValuesMatch(const HourEntry& wanted, const HourEntry& server) {
    // Hours travel as decimal text with two decimals; a difference below half a hundredth is the
    // same hours.
    if (wanted.RESOURCEID != server.RESOURCEID || wanted.DATUM != server.DATUM ||
        std::fabs(wanted.UREN - server.UREN) >= 0.005) {
        return false;
    }
    // A field missing on the server compares as the empty string.
    static const std::string kEmpty;
    // Only the fields named in wanted are compared, so extra fields on the server are ignored;
    // this is why the checks below test both directions.
    for (const auto& [name, value] : wanted.extraFields) {
        const std::string* held = fieldValue(server, name);
        if (choiceValueChanged(value, held ? *held : kEmpty)) {
            return false;
        }
    }
    return true;
}

Settlement settleCall(const JournalCall& call, const std::vector<HourEntry>& server,
                      std::set<int>& claimed) {
    switch (call.kind) {
    case SaveOpKind::Insert:
        for (const HourEntry& entry : server) {
            // An insert claims the first server entry, in server order, that was absent before, is
            // not yet claimed and holds the sent values; claiming stops two identical inserts from
            // settling on the same entry.
            if (findEntry(call.before, entry.ID) || claimed.count(entry.ID) ||
                !entryValuesMatch(call.sent, entry)) {
                continue;
            }
            claimed.insert(entry.ID);
            return {Settled::Done, entry.ID};
        }
        // If no entry matches, the insert is still to be sent.
        return {Settled::Send, 0};
    case SaveOpKind::Update: {
        const HourEntry* now = findEntry(server, call.entryId);
        const HourEntry* was = findEntry(call.before, call.entryId);
        if (!now) {
            return {Settled::Conflict, 0}; // deleted on the server meanwhile
        }
        if (entryValuesMatch(call.sent, *now)) {
            return {Settled::Done, call.entryId};
        }
        // A match in both directions means the entry is unchanged since before the call, so the
        // update never landed.
        if (was && entryValuesMatch(*was, *now) && entryValuesMatch(*now, *was)) {
            return {Settled::Send, call.entryId};
        }
        return {Settled::Conflict, call.entryId};
    }
    case SaveOpKind::Delete: {
        const HourEntry* now = findEntry(server, call.entryId);
        const HourEntry* was = findEntry(call.before, call.entryId);
        // An entry that is already gone means the delete is done.
        if (!now) {
            return {Settled::Done, call.entryId};
        }
        if (was && entryValuesMatch(*was, *now) && entryValuesMatch(*now, *was)) {
            return {Settled::Send, call.entryId};
        }
        return {Settled::Conflict, call.entryId};
    }
    }
    return {Settled::Send, 0};
}

std::optional<SaveOp> keepMine(const JournalCall& call, const std::vector<HourEntry>& server) {
    // An entryId of 0 skips the lookup, so such a call is treated as having no server entry.
    const HourEntry* now = call.entryId != 0 ? findEntry(server, call.entryId) : nullptr;
    SaveOp op;
    switch (call.kind) {
    case SaveOpKind::Delete:
        if (!now) {
            return std::nullopt;
        }
        op.kind = SaveOpKind::Delete;
        op.entryId = call.entryId;
        return op;
    case SaveOpKind::Update:
    case SaveOpKind::Insert:
        op.entry = call.sent;
        // If the entry still exists, the user's values overwrite it under its id; otherwise they
        // are inserted with ID 0.
        if (now) {
            op.kind = SaveOpKind::Update;
            op.entryId = call.entryId;
            op.entry.ID = call.entryId;
        } else {
            op.kind = SaveOpKind::Insert;
            op.entry.ID = 0;
        }
        return op;
    }
    return std::nullopt;
}

std::vector<HourEntry> serverEntriesOn(const ProjectData& row, const std::string& date) {
    std::vector<HourEntry> entries;
    for (const auto& entry : row.UURDATA) {
        // Null entries are skipped.
        if (entry && entry->DATUM == date) {
            entries.push_back(*entry);
        }
    }
    return entries;
}
