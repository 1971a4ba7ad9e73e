#pragma once
// The journal: a file in the data folder, one per user and server, that keeps what the server has
// not yet accepted, so that quitting, a crash, a lost answer or a server out of reach loses no
// hour and doubles none. It holds the typed input of rows not yet saved, and every save call not
// yet settled with the record it sends and the entries of its row and date as they were before.
// Each change is flushed to disk before it counts (and so before any call it names is sent). The
// journal is 8-bit text in record lines (hours/core/RecordLines.h):
//
//   Horalux journal 1
//   user NAME / server ADDRESS          whose journal it is
//   input BOOKING DATE HASDAY DAYTEXT   typed input of a row on a date, followed by its pages:
//   page ENTRYID HOURSTEXT              a page of the entry editor (0: the page "+"), and its
//   control NAME ISCHOICE TEXT SEL      field controls as the user left them
//   call ID STATE KIND BOOKING DATE ENTRYID   a save call, followed by
//   sent ENTRY...                       the entry it sends (updates and inserts)
//   before ENTRY...                     each entry of its row and date before it (0 or more)
//   end                                 the file is whole
//
// The file is a run of frames, each a whole journal as above, followed by zero bytes: room
// written ahead, so that a change is one frame written into the room and one flush of its data
// (no new file, no rename, no change of size):
//
//   frame LENGTH CHECK                  LENGTH bytes of journal follow; CHECK: their 64-bit
//                                       FNV-1a in 16 hex digits
//
// The last whole frame holds; a frame cut short by a crash (whose call was never sent) is not
// counted. The file is written afresh, with one frame and new room, at the first change after it
// was read and whenever the room is used up. A journal without frames (written by an earlier
// version) reads too. A file that does not read whole, or that names another user or server, is
// set aside under a new name and never used.
#include "hours/core/HoursSave.h"
#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Bounds: a journal holds unsent work of at most this many weeks, in at most this many bytes.
inline constexpr std::size_t kJournalMaxWeeks = 8;
inline constexpr std::size_t kJournalMaxBytes = 10 * 1024 * 1024;
// The room a file is written with: at least kJournalRoomBytes or four frames, and never more
// than kJournalAppendBytes (a larger journal gets none).
inline constexpr std::size_t kJournalRoomBytes = 64 * 1024;
inline constexpr std::size_t kJournalAppendBytes = 256 * 1024;

// Typed input of one row on one date that the server has not accepted yet.
struct JournalInput {
    int bookingId = 0;
    std::string date;              // YYYY-MM-DD
    std::vector<int> pageEntryIds; // per page of the input: the entry it showed, 0 for "+"
    RowInput input;
};

enum class JournalCallState : int {
    Queued = 0,  // not sent yet, or sent and certainly not received (no connection)
    Sending = 1, // written just before it was sent: its answer may be lost. Found at a start, or
                 // after a cut connection or time-out, it is uncertain
};

struct JournalCall {
    std::uint64_t id = 0; // unique within the journal, increasing
    JournalCallState state = JournalCallState::Queued;
    SaveOpKind kind = SaveOpKind::Insert;
    int bookingId = 0;
    std::string date;              // YYYY-MM-DD
    int entryId = 0;               // Update and Delete: the entry
    HourEntry sent;                // Update and Insert: the record sent
    std::vector<HourEntry> before; // the row's entries on the date when the call was planned
};

struct JournalContents {
    std::string user;
    std::string server;
    std::vector<JournalInput> inputs;
    std::vector<JournalCall> calls;

    bool empty() const { return inputs.empty() && calls.empty(); }
    // The Mondays of the weeks it holds work of, in order.
    std::vector<std::string> weeks() const;
    // Whether it holds a call, or input, on a date of the week of `date`.
    bool holdsWeek(const std::string& date) const;
    // The next free call id.
    std::uint64_t nextCallId() const;
};

std::optional<JournalContents> parseJournal(const std::string& bytes);
std::string printJournal(const JournalContents& contents);
// A journal's file: its last whole frame (or, without frames, the whole file) read.
std::optional<JournalContents> parseJournalFile(const std::string& bytes);
// The frame that holds a printed journal.
std::string journalFrame(const std::string& printed);

// The file name of the journal of a user and server: the same pair always gives the same name,
// different pairs (practically) never.
std::string journalFileName(const std::string& user, const std::string& server);

enum class JournalLoad : int {
    Empty = 0,      // no file: nothing to take up
    Loaded = 1,     // the file read whole; contents() holds it
    SetAside = 2,   // the file was damaged or not this user's and server's: renamed to
                    // setAsidePath(), the journal starts empty
    Unreadable = 3, // the file exists but cannot be read (access, I/O); the journal starts empty
                    // and does not write over it
};

enum class JournalWrite : int {
    Written = 0,
    TooLarge = 1, // the bounds above would be passed: nothing written, contents unchanged
    Failed = 2,   // the file could not be written: contents unchanged
};

class Journal {
public:
    // The journal of `user` on `server` in `folder` (the data folder).
    Journal(std::string folder, std::string user, std::string server);

    JournalLoad load();
    const JournalContents& contents() const { return contents_; }
    // Makes `next` the journal: written into the file's room as a frame and flushed to disk (or
    // the file written afresh) before this returns. Its user and server are set to the journal's.
    // With `durable` false the file may follow later (with the next change, flush() or the end of
    // the object): only for changes whose loss is harmless, such as a call the server took leaving
    // the journal (found again, it is settled as done).
    JournalWrite replace(JournalContents next, bool durable = true);
    // Writes a change that was left to follow into the file, not waiting for the disk; false when
    // it could not be written.
    bool flush();
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    // The id for the next call: never one given before in this object's life, even after the
    // calls that had it left (a conflict asked about a call is not taken for a new one's).
    std::uint64_t nextCallId() const;

    const std::string& path() const { return path_; }
    const std::string& setAsidePath() const { return setAside_; }

private:
    // Appends the frame of `printed` (on disk before it returns with Flush::Yes), or writes the
    // file afresh with it (always on disk before it returns); true once written.
    bool store(const std::string& printed, Flush flush);

    std::string folder_;
    std::string path_;
    std::string setAside_;
    JournalContents contents_;
    bool writable_ = true;
    bool pending_ = false; // contents_ holds a change the file does not have yet
    // The bytes of frames in the file as this object last wrote it, and the file's size; 0 when
    // it has not written it since it was read (the next change writes it afresh).
    std::size_t fileBytes_ = 0;
    std::size_t fileRoom_ = 0;
    std::uint64_t lastCallId_ = 0; // the highest call id it has held
};
