#pragma once
// Typed input that was never saved, kept on this computer while it is typed so that quitting,
// logging out or a crash does not lose it: which rows' input is unsaved, where kept input goes
// back into the rows of a later start (and which rows it marks), and which date a start shows.
#include "hours/core/Journal.h"

#include <string>
#include <vector>

struct SessionRow;

// Where typed input is kept between runs (the journal of the signed-in user and server).
class TypedInputStore {
public:
    virtual ~TypedInputStore() = default;
    // All typed input kept, of every date.
    virtual std::vector<JournalInput> keptInput() = 0;
    // Makes `inputs` the kept input of `date` (flushed to disk before it returns); the input of
    // other dates stays. False when it could not be written.
    virtual bool keepInput(const std::string& date, const std::vector<JournalInput>& inputs) = 0;
    // Adds `inputs` (of rows and dates that hold none yet) to what is kept, all in one write.
    virtual bool addInput(const std::vector<JournalInput>& inputs) = 0;
};

// The rows whose input differs from what the service holds (what a save would send), as the
// journal keeps them.
std::vector<JournalInput> unsavedInput(const std::vector<SessionRow>& rows,
                                       const std::string& date);

// Puts the kept input of `date` back into the rows of an open week and marks each row it changes
// (`restored`, with the row's loaded input kept for a discard). A page goes back to the page of
// the same entry (the page "+" to the page "+"); a page whose entry is gone is not placed. The
// day field's text goes back only while the row has the same entries on the date as when it was
// typed: otherwise it would mean another change. Returns the rows marked.
int restoreInput(std::vector<SessionRow>& rows, const std::vector<JournalInput>& kept,
                 const std::string& date, bool locked);

// The date a start shows: `today` when input of today is kept, or no input at all; else the
// latest date with kept input.
std::string startDateWithInput(const std::vector<JournalInput>& kept, const std::string& today);
