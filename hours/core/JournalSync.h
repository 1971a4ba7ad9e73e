#pragma once
// The journal's calls on their way to the server: each is written to the journal (flushed) as
// going out before it is sent, and leaves it once the server took it. When the server answers
// again, every call still in the journal is settled against the server's entries as they are now:
// what the server holds already is not sent again, what is missing is sent, and an entry changed
// on the server meanwhile waits for the user (keep mine or take the server's).
#include "hours/core/HoursService.h"
#include "hours/core/Journal.h"
#include "hours/core/Reconcile.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A call of the journal as it was sent.
struct JournalSend {
    CallOutcome outcome;
    int newId = 0;                     // an insert the server took: its entry
    std::vector<std::string> warnings; // of an insert or update the server took
    bool journalFailed = false;        // the journal could not be written: nothing was sent
};

// Sends the journal's call `callId`: written as Sending before it goes, then removed when the
// server took it (or the service refused it: a fault is no lost answer), left Sending (uncertain)
// when the answer was lost, made Queued on any other failure (no connection, credentials).
JournalSend sendJournalCall(Journal& journal, HoursService& service, std::uint64_t callId);

// Adds calls to the journal (ids given in order) without sending them; false when the journal
// could not take them (full, or not written). The ids given are appended to `ids`.
bool addJournalCalls(Journal& journal, std::vector<JournalCall> calls,
                     std::vector<std::uint64_t>* ids = nullptr);

struct JournalConflict {
    JournalCall call;              // what the user meant
    std::vector<HourEntry> server; // the server's entries of its booking and date now
};

// A call the server refused with an answer (a SOAP fault, say): it left the journal, its row's
// typed input stays.
struct RefusedCall {
    JournalCall call;
    CallOutcome outcome;
    bool faultPresent = false;
    SoapFault fault;
};

struct SyncReport {
    // Ok when the service answered every call (conflicts and refusals aside); else the failure
    // that stopped it (the server out of reach again, credentials refused).
    CallOutcome stopped;
    std::size_t done = 0; // calls the server held already (their answers were lost)
    std::size_t sent = 0; // calls sent now
    std::vector<JournalConflict> conflicts;
    std::vector<RefusedCall> refused;
    std::vector<std::string> warnings;
    // Entries made while the server was away: provisional id -> the server's id.
    std::map<int, int> realIds;
    bool journalFailed = false;
};

// What a call the server took does to the entries of its row and date (newId: an insert's).
void applyCallTo(const JournalCall& call, int newId, std::vector<HourEntry>& entries);

// The server's entries of booking line `bookingId` dated `date`, from a project tree.
std::vector<HourEntry> bookingEntriesOn(const RecordList<ProjectData>& tree, int bookingId,
                                        const std::string& date);

// Settles every call of the journal with the server: the entries of each date its calls name are
// read again (one call per date), each call is settled in order; calls the server holds leave the
// journal, missing ones are sent, conflicts stay and are reported, a call refused by the server
// does not hold up the others. The typed input of a row and date whose calls all went leaves the
// journal too. Stops when the server is out of reach again.
SyncReport syncJournal(Journal& journal, HoursService& service, int userId);

// The user settles a conflict: keeping theirs sends their version against the server as it is
// now; taking the server's drops the call and the typed input of its row and date.
JournalSend settleConflict(Journal& journal, HoursService& service, int userId,
                           std::uint64_t callId, bool keepMine);
