/*
 * Plans "copy last week". It first collects the shown week's booking lines and the row-dates that
 * already hold entries or kept input. Then it walks last week's booking lines, groups each line's
 * positive entries by weekday, merges each day with dayAsOne, and makes a JournalInput for the
 * same weekday of the shown week. The inputs are ordered by weekday, and the outcome reports
 * whether anything was copied and why not. readPeriod fetches a period's project data and the
 * dates that data covers.
 */
#include "hours/core/WeekCopy.h"

#include "hours/core/Calendar.h"
#include "hours/core/HoursRows.h"
#include "hours/core/HoursSave.h"
#include "hours/core/HoursService.h"
#include "l10n/Format.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

std::string valueOf(const HourEntry& entry, const std::string& name) {
    // Returns the first value stored under the name, or empty when the entry has none.
    for (const auto& [field, value] : entry.extraFields) {
        if (field == name) {
            return value;
        }
    }
    return {};
}

// The day's entries as one: their hours summed, and each field of the project (the remark
// excepted) with the value all of them hold.
HourEntry dayAsOne(const ProjectData& line, const std::vector<const HourEntry*>& entries) {
    HourEntry one;
    for (const HourEntry* entry : entries) {
        one.UREN += entry->UREN;
    }
    for (const auto& field : line.FIELDS) {
        if (field->NAAM == "OPMERKING") {
            continue;
        }
        // `entries` is never empty here, since byDay only holds days that got an entry. For
        // example, 3.5 and 2 hours with the same value "A" give 5.5 hours and "A". Values "A" and
        // "B", or an empty value, leave the field out.
        const std::string value = valueOf(*entries.front(), field->NAAM);
        const bool agree = std::all_of(entries.begin(), entries.end(), [&](const HourEntry* e) {
            return valueOf(*e, field->NAAM) == value;
        });
        if (agree && !value.empty()) {
            one.extraFields.emplace_back(field->NAAM, value);
        }
    }
    return one;
}

} // namespace

CallResult HoursService::readPeriod(const ProjectdataRequest& request, ProjectdataResult& result,
                                    std::vector<std::string>& daysKnown) {
    const CallResult r = getUrenschrijvenProjectdata(request, result);
    // When the call fails, no date counts as known, so planWeekCopy leaves every day alone.
    daysKnown =
        r == CallResult::Ok ? datesFrom(request.DATUM, request.DAGEN) : std::vector<std::string>{};
    return r;
}

WeekCopy planWeekCopy(const ProjectdataResult& lastWeek, const ProjectdataResult& shownWeek,
                      const std::string& monday, bool weekOpen,
                      const std::vector<JournalInput>& kept,
                      const std::vector<std::string>& shownDaysKnown, bool bookableKnown) {
    WeekCopy copy;
    if (!weekOpen) {
        copy.outcome = WeekCopyOutcome::WeekLocked;
        return copy;
    }
    const std::string lastMonday = dateAfter(monday, -7);
    // Booking lines the user may book on now, and the days of the shown week that are taken.
    std::map<int, const ProjectData*> bookable;
    std::set<std::pair<int, std::string>> taken;
    visitBookingLines(shownWeek.rows, [&](const ProjectData& line) {
        bookable.emplace(line.ID, &line);
        for (const auto& entry : line.UURDATA) {
            taken.emplace(line.ID, entry->DATUM);
        }
    });
    for (const JournalInput& input : kept) {
        // Kept input blocks its own row and date only, matched on booking id and date.
        taken.emplace(input.bookingId, input.date);
    }
    bool anyHours = false;
    std::set<std::string> days;
    std::vector<std::pair<int, JournalInput>> made; // weekday, input
    visitBookingLines(lastWeek.rows, [&](const ProjectData& line) {
        std::map<int, std::vector<const HourEntry*>> byDay;
        for (const auto& entry : line.UURDATA) {
            const int day = daysBetween(lastMonday, entry->DATUM);
            // Only entries that fall within last week's seven days and have hours above zero are
            // copied.
            if (isDateText(entry->DATUM) && day >= 0 && day < 7 && entry->UREN > 0) {
                byDay[day].push_back(entry.get());
            }
        }
        if (byDay.empty()) {
            return;
        }
        anyHours = true;
        const auto now = bookable.find(line.ID);
        // When `shownWeek` came from this computer, a line missing from it is still copied, using
        // last week's own field definitions.
        if (now == bookable.end() && bookableKnown) {
            if (std::find(copy.notBookable.begin(), copy.notBookable.end(), line.NAAM) ==
                copy.notBookable.end()) {
                copy.notBookable.push_back(line.NAAM);
            }
            return;
        }
        const ProjectData& project = now != bookable.end() ? *now->second : line;
        for (const auto& [day, entries] : byDay) {
            const std::string date = dateAfter(monday, day);
            const bool known = std::find(shownDaysKnown.begin(), shownDaysKnown.end(), date) !=
                               shownDaysKnown.end();
            // A date whose entries are not known is skipped, and so is a row and date that already
            // holds an entry or kept input.
            if (!known || taken.count({line.ID, date}) != 0) {
                continue;
            }
            const HourEntry one = dayAsOne(project, entries);
            const std::string hours = hoursToText(one.UREN);
            if (hours == kHoursHint) {
                continue; // less than a hundredth
            }
            JournalInput input;
            input.bookingId = line.ID;
            input.date = date;
            // Page id 0 is the page "+", so the copy becomes a new entry rather than a change to
            // an old one.
            input.pageEntryIds = {0};
            input.input.hasDayField = true;
            input.input.dayText = hours;
            bool extra = false;
            PageInput page = loadedPage(project, one, extra);
            page.hoursText.clear(); // the day field carries the hours: one entry, not two
            input.input.pages.push_back(std::move(page));
            // The total adds the hours as rounded to text, so it matches what the day fields show.
            copy.hours += parseHours(hours);
            days.insert(date);
            made.emplace_back(day, std::move(input));
        }
    });
    // The sort is stable, so rows of the same weekday keep the order of last week's project tree.
    std::stable_sort(made.begin(), made.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [day, input] : made) {
        copy.inputs.push_back(std::move(input));
    }
    copy.days = static_cast<int>(days.size());
    if (!copy.inputs.empty()) {
        copy.outcome = WeekCopyOutcome::Copied;
    } else {
        // anyHours is also set for lines skipped as not bookable, so such a week reports
        // NothingToCopy.
        copy.outcome = anyHours ? WeekCopyOutcome::NothingToCopy : WeekCopyOutcome::NothingLastWeek;
    }
    return copy;
}
