#pragma once
// What the project list view asks of the week panel that hosts it.
#include "hours/core/HoursSave.h"

#include <string>
#include <vector>

class ProjectListOwner {
public:
    virtual ~ProjectListOwner() = default;
    virtual void setStatus(StatusKind kind, const std::string& text) = 0;
    virtual void setWarningTooltip(const std::vector<std::string>& texts) = 0;
    virtual void updateWeekStatus() = 0;
    // Repaints the week panel and what it shows of the view.
    virtual void repaintOwner(bool erase) = 0;
};
