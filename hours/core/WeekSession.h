#pragma once
// The week panel's session without a window: the selected date, the loaded week's state and
// remark, the rows of the loaded period with the service's records and the user's typed input,
// the day total and the project timers of the rows. It makes the service calls of a reload, a
// save and a submission, decides a date change and the jump at midnight, and never drops typed
// hours without asking the user.
#include "config/ValueTable.h"
#include "foundation/Clock.h"
#include "hours/core/HoursSave.h"
#include "hours/core/HoursService.h"
#include "hours/core/ProjectTimers.h"
#include "hours/core/SessionRow.h"
#include "hours/core/TypedInput.h"
#include "hours/core/WeekLogic.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

enum class UnsavedAnswer : int { Save = 0, Discard = 1, Stay = 2 };
// The user's answer to an entry changed on the server while their change of it waited.
enum class ConflictAnswer : int { KeepMine = 0, TakeServer = 1, Later = 2 };
// What the user is about to do when the rows hold unsaved input.
enum class UnsavedCase : int { DateChange = 0, Submit = 1 };

// The questions the session puts to the user.
class SessionQuestions {
public:
    virtual ~SessionQuestions() = default;
    // Save (the default), Discard, or Stay (for a date change) / Cancel (for a submission).
    virtual UnsavedAnswer askUnsaved(UnsavedCase what) = 0;
    virtual bool confirmSubmit() = 0;
    // An entry changed on the server while the user's change of it waited on this computer.
    virtual ConflictAnswer askConflict(const std::string& text) {
        (void)text;
        return ConflictAnswer::Later;
    }
    // Drop the input of the row (its path) that came back from an earlier run?
    virtual bool confirmDiscard(const std::string& project) {
        (void)project;
        return true;
    }
};

// What the session tells the window that shows it.
class SessionDisplay {
public:
    virtual ~SessionDisplay() = default;
    // The status line, its tool tip and an error box.
    virtual void report(const StatusReport& status) = 0;
    // Before a reload drops the rows, and after it made the new ones.
    virtual void rowsGone() = 0;
    virtual void rowsLoaded() = 0;
    // The widgets' texts into the rows' input, before the session reads it.
    virtual void collectInput() = 0;
    // The rows' input was changed by the session (a save wrote back a value, a timer added its
    // time): the widgets show it again.
    virtual void inputChanged() = 0;
};

// Watches each call of a save: when it is about to go out and what became of it.
class SaveWatcher {
public:
    virtual ~SaveWatcher() = default;
    virtual void aboutToSend(const SessionRow& row, const SaveOp& op) = 0;
    // `result` Ok: the service took it (the record is updated, `warnings` are its own);
    // otherwise the fault, the refusal, the lost connection or the timeout.
    virtual void sent(const SessionRow& row, const SaveOp& op, CallResult result,
                      const std::vector<std::string>& warnings) = 0;
};

// Where a date change ended.
enum class DateMove : int { Moved = 0, Stayed = 1, TimersRun = 2 };

struct SessionDeps {
    HoursService& service;
    ValueTable& settings;
    const Translations& texts;
    const Clock& clock;
    ProjectTimers& timers;
    SessionQuestions& questions;
    SessionDisplay& display;
    // Where typed input is kept while it is unsaved; none: it lives only in the rows.
    TypedInputStore* typedInput = nullptr;
};

class WeekSession {
public:
    static constexpr int kDaysBack = 7;

    explicit WeekSession(const SessionDeps& deps);

    // The three calls of a reload: the week state, the projects with their hours of the period,
    // and (when the service has the search) the projects with hours on the day. Rows made from
    // them replace the old ones. The status line then tells the failure, or the week's remark,
    // or nothing (`keepStatus`: it keeps what a save just said).
    bool reload(bool keepStatus = false);
    // Sends what the rows' input changed; on success the rows are loaded again. A failed save
    // keeps the input, and what the service took is not sent again.
    bool save();
    // Submits the week after the user confirmed it; unsaved input is saved first, dropped or
    // kept (and nothing submitted) as the user answers.
    bool submit();
    // A date change asked for by the user: refused while timers run; unsaved input is saved,
    // dropped or kept (the date stays) as the user answers. days 0 stays on the date.
    DateMove changeDate(int days);
    // Called every 30 seconds: at midnight the selected date becomes the new day, once unsaved
    // input is gone. True when it moved.
    bool checkMidnight();
    // Called every 30 seconds: once a minute, what the service keeps on this computer (hours
    // saved while the server was away) is offered to the server again; when something went, or
    // the server stopped or started answering, the rows are loaded afresh unless they hold typed
    // input (then only their marks follow). Once nothing waits the status line says the hours
    // were sent. True when the rows or their marks changed.
    bool retryKept();

    // "Copy last week": the hours of the week before go into the shown week's days that hold
    // none, as typed input (kept on this computer at once, the rows marked "not saved"), and the
    // status line says how much was copied or why nothing was. True when something was copied.
    bool copyLastWeek();

    // The rows' unsaved input of the selected date kept on this computer (the window calls it as
    // the user types, after each key, and when a field loses the focus or the window
    // goes); input of the date that is saved or gone leaves it. False when it was not written.
    bool keepTypedInput();
    // The marked row's input from an earlier run is dropped once the user confirms: the row
    // shows what it showed before, and this computer no longer keeps it. True when dropped.
    bool discardRestored(SessionRow& row);
    // Asks the user about each conflict marked on the row (keep mine, take the server's, later);
    // true when one was settled (the rows were loaded again).
    bool answerConflicts(const SessionRow& row);
    int restoredRows() const;

    // Reads the rows' input as it is (the window collects its widgets first).
    bool hasUnsavedChanges() const;
    bool isSelectedDateToday() const;
    bool hasHoursToday() const;
    bool hasEntryLines() const;

    // Timers, attached to rows by booking id.
    bool timerRunning(const SessionRow& row) const;
    int runningTimers() const;
    std::uint64_t timerElapsedMs(const SessionRow& row) const;
    // Starts the row's timer in an open week; false when it cannot run or runs already.
    bool startTimer(const SessionRow& row);
    // "add": the timer's time goes to the day field (to the editor's last page with several
    // entries on the day) and the timer stops. "cancel": it stops.
    void addTimerTime(SessionRow& row);
    void cancelTimer(const SessionRow& row);

    void setSaveWatcher(SaveWatcher* watcher) { watcher_ = watcher; }

    std::int64_t selectedDate() const { return selectedDate_; }
    const std::string& selectedDateText() const { return selectedDateText_; }
    WeekState weekState() const { return weekState_; }
    bool locked() const { return weekState_ != WeekState::Open; }
    // The status text of the loaded week's remark (a week sent back); empty for none.
    const std::string& weekRemark() const { return weekRemark_; }
    double dayTotal() const { return dayTotal_; }
    std::vector<SessionRow>& rows() { return rows_; }
    const std::vector<SessionRow>& rows() const { return rows_; }

private:
    // The plan and the loop without the reload; its report goes to the status line.
    bool saveRows();
    // The one place a save's call goes out and its result comes back.
    CallResult send(SessionRow& row, const SaveOp& op, std::vector<std::string>& warnings);
    bool loadRows();
    void showWeekRemark();
    // Asks the user about kept changes whose entry changed on the server (each once a run);
    // true when one was settled.
    bool askConflicts();
    // The question about one conflict; true when the user settled it.
    bool askConflict(const KeptConflict& conflict);
    // Kept input of the selected date back into the rows (the rows marked are counted),
    // conflicts and hours waiting for the server onto their rows.
    int markRows();
    // Asks about unsaved input; true when the caller may go on (saved or discarded). A date
    // change `days` away within the week keeps the marked rows' input without asking.
    bool settleUnsaved(UnsavedCase what, bool& saved, int days = 0);
    // Sends the input kept for the other days of the shown week (a copied week), each day's rows
    // made afresh from the service's week; what went leaves what is kept.
    CallResult saveOtherDays(std::vector<std::string>& warnings);
    // Dates of the shown week other than the selected one with typed input kept.
    std::vector<std::string> otherDaysWithInput() const;
    void markWaiting();
    // The status line: what waited on this computer has reached the server.
    void reportKeptSent();
    // The server answers and nothing waits on this computer: no call, no conflict.
    bool nothingKept() const;
    int userId() const;

    SessionDeps deps_;
    SaveWatcher* watcher_ = nullptr;
    std::vector<SessionRow> rows_;
    std::int64_t selectedDate_ = 0;
    std::string selectedDateText_;
    WeekState weekState_ = WeekState::Open;
    std::string weekRemark_;
    double dayTotal_ = 0;
    MidnightWatch midnight_;
    std::int64_t lastKeptTry_ = 0;
    std::set<std::uint64_t> askedConflicts_;
    bool askingConflicts_ = false;
    // The first load goes to the date of input kept from an earlier run.
    bool firstLoad_ = true;
    // The rows are those of the selected date (the last reload succeeded).
    bool rowsOfDate_ = false;
    // The status line says a save's hours wait on this computer.
    bool keptLine_ = false;
};
