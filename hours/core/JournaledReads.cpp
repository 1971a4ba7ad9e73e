// The journaled service's reads: the week state and the period's projects from the server while
// it answers, else from the week cache with the journal's calls shown in them.
#include "hours/core/JournaledHours.h"

#include "hours/core/Calendar.h"
#include "l10n/Translations.h"

#include <algorithm>
#include <set>

namespace {

// Every booking line of a project tree, depth first.
template <typename Visit> void forEachBookingLine(RecordList<ProjectData>& tree, Visit visit) {
    for (auto& node : tree) {
        if (node->TYPE.empty()) {
            visit(*node);
        }
        forEachBookingLine(node->DATA, visit);
    }
}

// The journal's calls shown in a week read from the cache, as if the server had taken them.
void overlayCalls(ProjectdataResult& week, const JournalContents& contents) {
    forEachBookingLine(week.rows, [&](ProjectData& line) {
        for (const JournalCall& call : contents.calls) {
            if (call.bookingId != line.ID) {
                continue;
            }
            std::vector<HourEntry> entries;
            for (const auto& entry : line.UURDATA) {
                entries.push_back(*entry);
            }
            applyCallTo(call, -static_cast<int>(call.id), entries);
            line.UURDATA.clear();
            for (const HourEntry& entry : entries) {
                line.UURDATA.push_back(std::make_unique<HourEntry>(entry));
            }
        }
    });
}

// A period's hours from the weeks kept on this computer, as one flat list of booking lines: a
// week is kept with the eight days up to the date it was loaded for, so the weeks that can hold a
// day of the period are the day's own and the next. `daysKnown` gets the days some kept week
// covers.
ProjectdataResult keptPeriod(WeekCache& cache, const JournalContents& journal,
                             const ProjectdataRequest& request,
                             std::vector<std::string>& daysKnown) {
    constexpr int kDaysKeptBefore = 7; // the reload asks for the week before the date too
    ProjectdataResult flat;
    std::map<int, ProjectData*> lines;
    std::set<int> entries;
    std::set<std::string> known;
    const std::vector<std::string> period = datesFrom(request.DATUM, request.DAGEN);
    std::set<std::string> weeks;
    for (const std::string& date : period) {
        weeks.insert(mondayOfDate(date));
        weeks.insert(mondayOfDate(dateAfter(date, kDaysKeptBefore)));
    }
    for (const std::string& monday : weeks) {
        CachedWeek week;
        if (cache.read(monday, week) != CacheRead::Found) {
            continue;
        }
        overlayCalls(week.projects, journal);
        std::set<std::string> covered;
        for (const std::string& date : period) {
            const int before = daysBetween(date, week.date);
            if (before >= 0 && before <= kDaysKeptBefore) {
                covered.insert(date);
            }
        }
        if (covered.empty()) {
            continue;
        }
        known.insert(covered.begin(), covered.end());
        forEachBookingLine(week.projects.rows, [&](ProjectData& line) {
            ProjectData*& into = lines[line.ID];
            if (!into) {
                auto copy = std::make_unique<ProjectData>(line);
                for (const auto& field : line.FIELDS) {
                    copy->FIELDS.push_back(std::make_unique<FieldInfo>(*field));
                }
                into = copy.get();
                flat.rows.push_back(std::move(copy));
            }
            for (const auto& entry : line.UURDATA) {
                if (covered.count(entry->DATUM) != 0 && entries.insert(entry->ID).second) {
                    into->UURDATA.push_back(std::make_unique<HourEntry>(*entry));
                }
            }
        });
    }
    daysKnown.assign(known.begin(), known.end());
    return flat;
}

} // namespace

bool JournaledHours::holdsWeek(const std::string& date) {
    Store* s = store();
    return s && s->journal.contents().holdsWeek(date);
}

CallResult JournaledHours::getWeekstatus(const GetWeekstateRequest& request, Weekstate& state) {
    // A reload (the user's action, or the end of a save) always asks the server again.
    ownFault_ = false;
    fromCache_ = false;
    lastWeekRequest_ = request;
    reloadDate_ = request.DATUM;
    Store* s = store();
    if (s) {
        s->journal.flush(); // what a save left to follow reaches the disk once it is over
    }
    bool tried = false;
    if (s && !s->journal.contents().calls.empty()) {
        retry(true); // what waits is settled before the week is read again
        tried = offline_;
    }
    CallResult r = CallResult::ConnectionFailed;
    if (!tried) {
        r = inner_.getWeekstatus(request, state);
        noteOutcome(r);
    }
    if (r == CallResult::Ok || !offline_ || !s) {
        reloadState_ = state;
        return r;
    }
    CachedWeek week;
    if (s->cache.read(request.DATUM, week) != CacheRead::Found) {
        return r;
    }
    state = week.state;
    reloadState_ = state;
    fromCache_ = true;
    return CallResult::Ok;
}

CallResult JournaledHours::getUrenschrijvenProjectdata(const ProjectdataRequest& request,
                                                       ProjectdataResult& result) {
    ownFault_ = false;
    Store* s = store();
    const std::string date = reloadDate_;
    reloadDate_.clear();
    CallResult r = CallResult::ConnectionFailed;
    if (fromCache_ && s) {
        CachedWeek week;
        if (s->cache.read(date, week) != CacheRead::Found) {
            return r;
        }
        result = std::move(week.projects);
        overlayCalls(result, s->journal.contents());
        r = CallResult::Ok;
    } else {
        r = inner_.getUrenschrijvenProjectdata(request, result);
        noteOutcome(r);
        if (r != CallResult::Ok) {
            return r;
        }
        if (s && isDateText(date)) {
            CachedWeek week;
            week.date = date;
            week.userId = request.MEDEWERKERID;
            week.state = reloadState_;
            week.projects = std::move(result);
            s->cache.store(week);
            result = std::move(week.projects);
        }
    }
    shown_.clear();
    forEachBookingLine(result.rows, [&](ProjectData& line) {
        for (const auto& entry : line.UURDATA) {
            shown_[{line.ID, entry->DATUM}].push_back(*entry);
        }
    });
    return r;
}

CallResult JournaledHours::readPeriod(const ProjectdataRequest& request, ProjectdataResult& result,
                                      std::vector<std::string>& daysKnown) {
    ownFault_ = false;
    daysKnown.clear();
    Store* s = store();
    if (s && !s->journal.contents().calls.empty()) {
        retry(false); // what waits is settled first, so that the hours read hold it
    }
    CallResult r = CallResult::ConnectionFailed;
    if (shouldTry()) {
        r = inner_.getUrenschrijvenProjectdata(request, result);
        noteOutcome(r);
    }
    if (r == CallResult::Ok) {
        if (s) {
            overlayCalls(result, s->journal.contents()); // saved here, not yet on the server
        }
        daysKnown = datesFrom(request.DATUM, request.DAGEN);
        return r;
    }
    if (!offline_ || !s) {
        return r;
    }
    result = keptPeriod(s->cache, s->journal.contents(), request, daysKnown);
    return daysKnown.empty() ? r : CallResult::Ok;
}

CallResult JournaledHours::searchUrenschrijvenProjectdata(const SearchRequest& request,
                                                          SearchResult& result) {
    ownFault_ = false;
    if (fromCache_) {
        result = SearchResult(); // nothing to search on this computer
        return CallResult::Ok;
    }
    const CallResult r = inner_.searchUrenschrijvenProjectdata(request, result);
    noteOutcome(r);
    return r;
}
