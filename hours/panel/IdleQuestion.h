#pragma once
// The question about idle time on running project timers: every few seconds it looks at the
// session's idle time; when the user comes back after more idle minutes than the setting while a
// timer ran, it asks whether to keep that time on the timers or take it off (IdleWatch decides).
#include "hours/core/IdleWatch.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>

class Clock;
class ProjectTimers;
class SessionIdleSource;
class Translations;
class ValueTable;
class wxWindow;

class IdleQuestion : public wxEvtHandler {
public:
    static constexpr int kCheckEveryMs = 5000;

    // `parent` gives the window the question belongs to (nullptr: none).
    IdleQuestion(ProjectTimers& timers, const Clock& clock, const ValueTable& settings,
                 const Translations& texts, SessionIdleSource& idle,
                 std::function<wxWindow*()> parent);
    ~IdleQuestion() override;
    IdleQuestion(const IdleQuestion&) = delete;
    IdleQuestion& operator=(const IdleQuestion&) = delete;

    // One look at the idle time, as the timer makes every kCheckEveryMs; asks when it should.
    void check();

private:
    void onTimer(wxTimerEvent& event);

    ProjectTimers& timers_;
    const Clock& clock_;
    const ValueTable& settings_;
    const Translations& texts_;
    SessionIdleSource& idle_;
    std::function<wxWindow*()> parent_;
    IdleWatch watch_;
    wxTimer timer_;
};
