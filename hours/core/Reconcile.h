#pragma once
// Lost answers and the server out of reach, as decisions without a network: what a failed call
// means (offline? possibly applied?), and, for a save call whose outcome is not known, what the
// server's entries of its row and date say once they are read again: done already, still to be
// sent, or changed on the server meanwhile (a conflict the user settles).
#include "hours/core/Journal.h"
#include "service/Webservice.h"

#include <optional>
#include <set>
#include <vector>

// A call's result with how far it got (Webservice::lastDelivery, lastStatus).
struct CallOutcome {
    CallResult result = CallResult::Ok;
    CallDelivery delivery = CallDelivery::Answered;
    int status = 0;
};

// The server cannot be reached: no connection, a connection cut or timed out before the answer,
// or a gateway saying the server behind it does not answer (502, 503, 504). A refused login, a
// rejected certificate, a SOAP fault or any other answer is not offline.
bool isOffline(const CallOutcome& outcome);
// The request may have reached the server and been applied, though no answer said so.
bool isUncertain(const CallOutcome& outcome);

// Whether the server's entry holds the values a call sent (or an entry held before): the same
// booking, date and hours, and for each field the call names the same value (a missing field is
// empty; whole numbers compare as numbers).
bool entryValuesMatch(const HourEntry& wanted, const HourEntry& server);

enum class Settled : int {
    Done = 0, // the server holds what the call meant: nothing is sent again
    Send = 1, // the server holds what it held before the call: the call is still to be sent
    Conflict =
        2, // the server's entry changed meanwhile: the user keeps theirs or takes the server's
};

struct Settlement {
    Settled settled = Settled::Send;
    int entryId = 0; // Done for an insert: the server's entry that is the one inserted
};

// Decides one call against the server's entries of its booking on its date as they are now.
// Inserts match an entry that was not there before and that no earlier insert of the same pass
// has claimed (`claimed` collects the ids of entries taken).
Settlement settleCall(const JournalCall& call, const std::vector<HourEntry>& server,
                      std::set<int>& claimed);

// The call that carries out the user's own version after a conflict, against the server as it is
// now: an update of the entry when it still exists, else an insert of it afresh; a delete of the
// entry when it still exists, else nothing.
std::optional<SaveOp> keepMine(const JournalCall& call, const std::vector<HourEntry>& server);

// The server's entries of a booking on a date, in the loaded rows' order.
std::vector<HourEntry> serverEntriesOn(const ProjectData& row, const std::string& date);
