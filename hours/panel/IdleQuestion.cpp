/*
 * Asks, on a repeating timer, whether idle time should stay on the running project timers:
 * IdleWatch decides from the idle time, whether any timer exists, the idle-minutes setting and the
 * monotonic clock when to ask, and a "take off" answer removes that idle time from the timers.
 */
#include "hours/panel/IdleQuestion.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "foundation/Clock.h"
#include "hours/core/ProjectTimers.h"
#include "l10n/Translations.h"
#include "ui/SessionIdle.h"

#include <wx/msgdlg.h>

IdleQuestion::IdleQuestion(ProjectTimers& timers, const Clock& clock, const ValueTable& settings,
                           const Translations& texts, SessionIdleSource& idle,
                           std::function<wxWindow*()> parent)
    : timers_(timers), clock_(clock), settings_(settings), texts_(texts), idle_(idle),
      parent_(std::move(parent)), timer_(this) {
    Bind(wxEVT_TIMER, &IdleQuestion::onTimer, this);
    // Start without one-shot makes the check repeat every kCheckEveryMs.
    timer_.Start(kCheckEveryMs);
}

IdleQuestion::~IdleQuestion() {
    timer_.Stop();
}

void IdleQuestion::onTimer(wxTimerEvent&) {
    check();
}

void IdleQuestion::check() {
    // The default stays when the setting is absent.
    int minutes = UserSettings::kIdleMinutes.defaultValue;
    settings_.getInt(UserSettings::kIdleMinutes.name, minutes);
    const IdleWatch::Action action =
        watch_.check(idle_.idleMs(), timers_.size() > 0, minutes, clock_.monotonicMs());
    if (action != IdleWatch::Action::Ask) {
        return;
    }
    // Whole minutes, rounded down: 150000 ms idle shows as 2.
    const std::uint64_t idleMinutes = watch_.idleMs() / 60000;
    wxMessageDialog ask(
        parent_ ? parent_() : nullptr,
        wxString::FromUTF8(texts_.translate("q_idle_time", std::to_string(idleMinutes))),
        wxString::FromUTF8(texts_.translate("confirm")), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
    ask.SetYesNoLabels(wxString::FromUTF8(texts_.translate("idle_keep")),
                       wxString::FromUTF8(texts_.translate("idle_take_off")));
    const int answer = ask.ShowModal();
    // The idle time is known when asked; the time the question stood open is work time again.
    if (answer == wxID_NO) {
        timers_.takeOff(watch_.idleMs(), clock_.monotonicMs());
    }
    // The watch is told of the answer whether it was keep or take off.
    watch_.answered();
}
