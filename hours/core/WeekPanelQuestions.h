#pragma once
// What the main window's daily reminder asks the week panel: whether it shows today and whether
// hours are written on today's date. The week panel answers from the rows it shows; whether the
// reminder is due is decided by the main window's periodic jobs.
#include "service/Records.h"

#include <string>
#include <vector>

class WeekPanelQuestions {
public:
    virtual ~WeekPanelQuestions() = default;
    // The list shows today's date (same day, month and year in local time).
    virtual bool isSelectedDateToday() const = 0;
    // Some row of the shown list has hours on today's date.
    virtual bool hasHoursToday() const = 0;
};

// Whether any of the projects holds an hour entry dated `dateText` ("YYYY-MM-DD") with hours;
// entries on other days of the loaded period do not count.
bool hasHoursOn(const std::vector<const ProjectData*>& projects, const std::string& dateText);
