/*
 * The fixture wires the three pieces into one WeekSession. open() passes the service, the settings
 * table, the shipped English texts, the clock, the timers, and the scripted user twice: once for
 * the questions and once for the display. SetUp puts user id 7 in the settings and seeds four hour
 * entries; open() then reloads and clears the service's log, so a test sees only the calls it
 * causes. Tests script failures and warnings by setting the service's public fields, move the
 * clock by hand, and reach rows through row().
 */
#pragma once
// The week session's test fixture: a service kept in memory, a clock that stands still and a user
// who answers from a script.
#include "hours/core/JournaledHours.h"
#include "hours/core/WeekSession.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"
#include "support/LocalTime.h"
#include "support/ShippedTexts.h"
#include "support/TestSupport.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace weeksession {

constexpr const char* kDay = "2026-12-17"; // a Thursday

// A clock whose wall time and monotonic milliseconds change only when a test sets now_ or ms_.
class FixedClock : public Clock {
public:
    std::int64_t now() const override { return now_; }
    std::uint64_t monotonicMs() const override { return ms_; }
    // Local noon of kDay, so the session opens on that day.
    std::int64_t now_ = localNoon(2026, 12, 17);
    std::uint64_t ms_ = 10000000;
};

// A service that keeps bookings and hour entries in memory, logs every call it gets, and can be
// told to fail from a given call on, to answer a SOAP fault, or to add warnings.
class MemoryService : public HoursService {
public:
    struct Booking {
        int id;
        std::string name;
    };
    // Three bookings, each turned into its own project and line on every project data call.
    std::vector<Booking> bookings{{5001, "Algemeen"}, {5002, "Ontwikkeling"}, {5003, "Support"}};
    std::vector<HourEntry> entries;
    std::string weekStatus;
    std::string weekRemark;
    // While this is true, supports() claims "hpd_search1", and no other tag.
    bool hasSearch = true;
    // Every call in order, as its name and arguments, including calls that fail.
    std::vector<std::string> log;
    // Calls numbered from 1 (the first call after `resetLog`); from this one on every call fails.
    int failFrom = 0;
    // What each failing call returns.
    CallResult failure = CallResult::ConnectionFailed;
    SoapFault lastFault;
    // Worked out anew by each call. It is true only when that call fails with ServiceError and
    // lastFault has a faultcode.
    bool faultSent = false;
    // Warnings an insert or update of the booking answers with.
    std::map<int, std::vector<std::string>> warnings;
    // Ids given to inserted entries, counting up from 9500, past the seeded 9001 to 9004.
    int nextId = 9500;

    void addEntry(int id, int booking, const std::string& date, double hours) {
        HourEntry e;
        e.ID = id;
        e.RESOURCEID = booking;
        e.DATUM = date;
        e.UREN = hours;
        entries.push_back(e);
    }
    // The sum of the hours held for one booking on one date, over all its entries.
    double hoursOn(int booking, const std::string& date) const {
        double sum = 0;
        for (const HourEntry& e : entries) {
            if (e.RESOURCEID == booking && e.DATUM == date) {
                sum += e.UREN;
            }
        }
        return sum;
    }
    // Calls are numbered by the log's length, so clearing the log also restarts the count that
    // failFrom is measured against.
    void resetLog() { log.clear(); }

    CallResult getWeekstatus(const GetWeekstateRequest& request, Weekstate& state) override {
        if (!call("getWeekstatus " + request.DATUM)) {
            return failure;
        }
        state.STATUS = weekStatus;
        state.OPMERKING = weekRemark;
        return CallResult::Ok;
    }
    bool supports(const std::string& tag) override { return hasSearch && tag == "hpd_search1"; }
    // Answers with one customer holding a project per booking, whose ID is the booking minus 1000
    // (5001 gives 4001), and a line whose ID is the booking. Entries are included from the
    // requested DATUM on, with no end date; ISO dates compare as strings in date order. DAGEN and
    // ALLEENGESCHREVEN only show up in the log.
    CallResult getUrenschrijvenProjectdata(const ProjectdataRequest& request,
                                           ProjectdataResult& result) override {
        if (!call("getUrenschrijvenProjectdata " + request.DATUM + " " +
                  std::to_string(request.DAGEN) + " " + std::to_string(request.ALLEENGESCHREVEN))) {
            return failure;
        }
        auto customer = std::make_unique<ProjectData>();
        customer->TYPE = "K";
        customer->NAAM = "Horalux";
        for (const Booking& b : bookings) {
            auto project = std::make_unique<ProjectData>();
            project->TYPE = "P";
            project->ID = b.id - 1000;
            project->NAAM = b.name;
            auto line = std::make_unique<ProjectData>();
            line->ID = b.id;
            for (const HourEntry& e : entries) {
                if (e.RESOURCEID == b.id && e.DATUM >= request.DATUM) {
                    line->UURDATA.push_back(std::make_unique<HourEntry>(e));
                }
            }
            project->DATA.push_back(std::move(line));
            customer->DATA.push_back(std::move(project));
        }
        result.rows.push_back(std::move(customer));
        return CallResult::Ok;
    }
    CallResult searchUrenschrijvenProjectdata(const SearchRequest& request,
                                              SearchResult&) override {
        // Logs the call and leaves the result empty.
        return call("searchUrenschrijvenProjectdata " + request.DATUM) ? CallResult::Ok : failure;
    }
    // Stores a copy under the next free id and answers with the warnings set for its booking.
    // operator[] makes that an empty list when none were set.
    CallResult insertUur(const HourEntry& entry, InsertResult& result) override {
        if (!call("insertUur " + std::to_string(entry.RESOURCEID) + " " + entry.DATUM + " " +
                  hoursToText(entry.UREN))) {
            return failure;
        }
        HourEntry stored = entry;
        stored.ID = nextId++;
        entries.push_back(stored);
        result.ID = stored.ID;
        result.warnings = warnings[entry.RESOURCEID];
        return CallResult::Ok;
    }
    // Changes the hours and extra fields of the entry with that id. An unknown id changes nothing
    // and still answers Ok.
    CallResult updateUur(const UpdateHourRequest& request, ChangeResult& result) override {
        if (!call("updateUur " + std::to_string(request.ID) + " " +
                  hoursToText(request.RECORD.UREN))) {
            return failure;
        }
        for (HourEntry& e : entries) {
            if (e.ID == request.ID) {
                e.UREN = request.RECORD.UREN;
                e.extraFields = request.RECORD.extraFields;
                result.warnings = warnings[e.RESOURCEID];
            }
        }
        return CallResult::Ok;
    }
    CallResult deleteUur(int id, ChangeResult&) override {
        if (!call("deleteUur " + std::to_string(id))) {
            return failure;
        }
        // Removes the first entry with that id and ignores an unknown id.
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->ID == id) {
                entries.erase(it);
                break;
            }
        }
        return CallResult::Ok;
    }
    CallResult setWeekstatus(const SetWeekstateRequest& request, ChangeResult&) override {
        if (!call("setWeekstatus " + request.DATUM + " " + request.STATUS)) {
            return failure;
        }
        // Only the status changes; the remark stays as it was.
        weekStatus = request.STATUS;
        return CallResult::Ok;
    }
    bool faultPresent() const override { return faultSent; }
    const SoapFault& fault() const override { return lastFault; }

private:
    // Logs first, so the call's number is the log's new length: with failFrom 3 the first two
    // calls pass, and the third and every later call fail.
    bool call(const std::string& what) {
        log.push_back(what);
        const bool fails = failFrom > 0 && static_cast<int>(log.size()) >= failFrom;
        faultSent = fails && failure == CallResult::ServiceError && !lastFault.faultcode.empty();
        return !fails;
    }
};

// The user: answers the questions from a script and keeps what the status line says.
class ScriptedUser : public SessionQuestions, public SessionDisplay {
public:
    // Answers to askUnsaved, used front first. Once the queue is empty, every question is answered
    // with Stay.
    std::deque<UnsavedAnswer> answers;
    bool confirm = true;
    // Each unsaved case asked, in order.
    std::vector<UnsavedCase> asked;
    int confirmations = 0;
    // The last report that set the status line; tooltip holds that report's tooltip lines.
    StatusReport status;
    std::vector<std::string> tooltip;
    // Message box texts, collected whether or not the report also set the status line.
    std::vector<std::string> boxes;
    int loads = 0;
    // Answers to askConflict, used front first. Once the queue is empty, the answer is Later.
    std::deque<ConflictAnswer> conflictAnswers;
    int conflictsAsked = 0;

    UnsavedAnswer askUnsaved(UnsavedCase what) override {
        asked.push_back(what);
        const UnsavedAnswer a = answers.empty() ? UnsavedAnswer::Stay : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        return a;
    }
    bool confirmSubmit() override {
        ++confirmations;
        return confirm;
    }
    bool discard = true;
    std::vector<std::string> discardsAsked;
    bool confirmDiscard(const std::string& project) override {
        discardsAsked.push_back(project);
        return discard;
    }
    ConflictAnswer askConflict(const std::string&) override {
        ++conflictsAsked;
        const ConflictAnswer a =
            conflictAnswers.empty() ? ConflictAnswer::Later : conflictAnswers.front();
        if (!conflictAnswers.empty()) {
            conflictAnswers.pop_front();
        }
        return a;
    }
    void report(const StatusReport& s) override {
        if (s.messageBox) {
            boxes.push_back(s.boxText);
        }
        if (s.setsStatus) {
            status = s;
            tooltip = s.tooltip;
        }
    }
    void rowsGone() override {}
    void rowsLoaded() override { ++loads; }
    void collectInput() override {}
    void inputChanged() override {}
};

class WeekSessionTest : public ::testing::Test {
public:
    // SetUp adds entries without clearing any, so a test that calls it again for each case clears
    // service_.entries first.
    void SetUp() override {
        settings_.setInt("userid", 7);
        service_.addEntry(9001, 5001, kDay, 8);         // Algemeen: one entry on the day
        service_.addEntry(9002, 5002, kDay, 2);         // Ontwikkeling: two on the day
        service_.addEntry(9003, 5002, kDay, 1.5);       //
        service_.addEntry(9004, 5003, "2026-12-15", 3); // Support: the Tuesday before
    }

    // Each call builds a new session in place of the old one and reloads it. The log is cleared
    // only after the reload, so the reload's calls are not seen.
    WeekSession& open() {
        session_ = std::make_unique<WeekSession>(SessionDeps{
            service_, settings_, hltest::shippedEnglishTexts(), clock_, timers_, user_, user_});
        session_->reload();
        service_.resetLog();
        return *session_;
    }

    // Throws when no row has that booking, so a missing row fails the test instead of handing back
    // a wrong row.
    SessionRow& row(int booking) {
        for (SessionRow& r : session_->rows()) {
            if (r.bookingId() == booking) {
                return r;
            }
        }
        throw std::runtime_error("no row " + std::to_string(booking));
    }

    MemoryService service_;
    ValueTable settings_;
    FixedClock clock_;
    ProjectTimers timers_;
    ScriptedUser user_;
    std::unique_ptr<WeekSession> session_;
};

} // namespace weeksession
