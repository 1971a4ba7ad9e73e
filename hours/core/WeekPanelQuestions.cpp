/*
 * Answers whether any of the given projects has positive hours on one date.
 */
#include "hours/core/WeekPanelQuestions.h"

bool hasHoursOn(const std::vector<const ProjectData*>& projects, const std::string& dateText) {
    for (const ProjectData* project : projects) {
        for (const auto& entry : project->UURDATA) {
            // The date must match DATUM exactly as text, and entries with zero hours do not count.
            if (entry->DATUM == dateText && entry->UREN > 0) {
                return true;
            }
        }
    }
    return false;
}
