#pragma once
// The week panel's own decisions: the week state a Weekstate record gives, the texts of the date
// line, the week-status label and the web-site link, the refusal of a date change while timers
// run, and when the view jumps to the new day after midnight.
#include <cstdint>
#include <string>

class Translations;

enum class WeekState : int { Open = 0, Submitted = 1, Approved = 2, Disapproved = 3 };

// "R" Submitted, "G" Approved, "W" Disapproved, anything else Open.
WeekState weekStateOf(const std::string& status);
// Translation key of the label beside the submit box.
const char* weekStateLabelKey(WeekState state);
// What the status line says of a week whose state is `status` and remark `remark`: a week sent
// back ("W") names the manager's remark, so that the employee sees why; empty for any other
// week and for a week sent back without a remark.
std::string weekRemarkText(const Translations& texts, const std::string& status,
                           const std::string& remark);

// "Monday 9 May (week 19)" in the current language.
std::string dateLineText(const Translations& texts, std::int64_t selectedDate);
// The week number alone, as text.
std::string weekNumberText(std::int64_t selectedDate);
// The web application's page of the selected week.
std::string websiteTarget(const std::string& server, std::int64_t selectedDate);
// The status warning for a date change refused while `runningTimers` (> 0) timers run.
std::string activeTimersText(const Translations& texts, int runningTimers);

// The day change at midnight: at 00:00 the view jumps to the new day once per night. When the
// rows hold unsaved input the jump waits until they do not.
class MidnightWatch {
public:
    // Called every 30 seconds with the local time; true when the view should jump now.
    bool check(int hour, int minute, bool unsavedInput);
    bool pending() const { return pending_; }

private:
    bool done_ = false;
    bool pending_ = false;
};
