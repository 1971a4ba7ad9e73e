#pragma once
// "Copy last week" without a window: which rows and days of the shown week get which hours of
// the week before, as typed input that waits for Save like hours the user typed.
#include "hours/core/Journal.h"
#include "service/Records.h"

#include <string>
#include <vector>

enum class WeekCopyOutcome : int {
    Copied = 0,          // input was made for at least one day
    WeekLocked = 1,      // the shown week is not open: nothing is copied
    NothingLastWeek = 2, // the week before holds no hours
    NothingToCopy = 3,   // every day with hours last week already holds hours or input now, or
                         // its project can no longer be booked
};

struct WeekCopy {
    WeekCopyOutcome outcome = WeekCopyOutcome::NothingLastWeek;
    // One per row and date, dates in order, rows in the order of last week's project tree: the
    // day field holds the day's hours, the page "+" the field values the entries agree on.
    std::vector<JournalInput> inputs;
    double hours = 0;
    int days = 0; // dates that got hours
    // Projects with hours last week that the user can no longer book on, by name, once each.
    std::vector<std::string> notBookable;
};

// `monday`: the Monday of the shown week (YYYY-MM-DD). `lastWeek`: the project data with the
// entries of the seven days before it; `shownWeek`: every booking line the user may book on now,
// with its field definitions and its entries of the shown week; `kept`: the typed input kept on
// this computer; `shownDaysKnown`: the dates of the shown week whose entries `shownWeek` holds
// (a day not known is left alone: it may hold hours); `bookableKnown` false: `shownWeek` came from
// this computer and may lack projects, so a project of last week counts as still bookable. A row
// and day gets last week's hours of the same weekday when it holds no entry and no kept input:
// several entries give their sum; their fields come along where the project still has the field
// (and, for a choice, the option) and all the day's entries agree on the value; the remark does
// not.
WeekCopy planWeekCopy(const ProjectdataResult& lastWeek, const ProjectdataResult& shownWeek,
                      const std::string& monday, bool weekOpen,
                      const std::vector<JournalInput>& kept,
                      const std::vector<std::string>& shownDaysKnown, bool bookableKnown = true);
