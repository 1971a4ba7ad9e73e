// The week session against a service kept in memory and a user who answers from a script: the
// calls a reload, a save and a submission make, what the rows and the status line show after
// them, and the questions asked before typed hours could be lost.
#include "hours/core/WeekSession.h"
#include "hours/core/JournaledHours.h"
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

namespace {

constexpr const char* kDay = "2026-12-17"; // a Thursday

class FixedClock : public Clock {
public:
    std::int64_t now() const override { return now_; }
    std::uint64_t monotonicMs() const override { return ms_; }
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
    std::vector<Booking> bookings{{5001, "Algemeen"}, {5002, "Ontwikkeling"}, {5003, "Support"}};
    std::vector<HourEntry> entries;
    std::string weekStatus;
    std::string weekRemark;
    bool hasSearch = true;
    std::vector<std::string> log;
    // Calls numbered from 1 (the first call after `resetLog`); from this one on every call fails.
    int failFrom = 0;
    CallResult failure = CallResult::ConnectionFailed;
    SoapFault lastFault;
    bool faultSent = false;
    // Warnings an insert or update of the booking answers with.
    std::map<int, std::vector<std::string>> warnings;
    int nextId = 9500;

    void addEntry(int id, int booking, const std::string& date, double hours) {
        HourEntry e;
        e.ID = id;
        e.RESOURCEID = booking;
        e.DATUM = date;
        e.UREN = hours;
        entries.push_back(e);
    }
    double hoursOn(int booking, const std::string& date) const {
        double sum = 0;
        for (const HourEntry& e : entries) {
            if (e.RESOURCEID == booking && e.DATUM == date) {
                sum += e.UREN;
            }
        }
        return sum;
    }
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
        return call("searchUrenschrijvenProjectdata " + request.DATUM) ? CallResult::Ok : failure;
    }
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
        weekStatus = request.STATUS;
        return CallResult::Ok;
    }
    bool faultPresent() const override { return faultSent; }
    const SoapFault& fault() const override { return lastFault; }

private:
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
    std::deque<UnsavedAnswer> answers;
    bool confirm = true;
    std::vector<UnsavedCase> asked;
    int confirmations = 0;
    StatusReport status;
    std::vector<std::string> tooltip;
    std::vector<std::string> boxes;
    int loads = 0;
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
    void SetUp() override {
        settings_.setInt("userid", 7);
        service_.addEntry(9001, 5001, kDay, 8);         // Algemeen: one entry on the day
        service_.addEntry(9002, 5002, kDay, 2);         // Ontwikkeling: two on the day
        service_.addEntry(9003, 5002, kDay, 1.5);       //
        service_.addEntry(9004, 5003, "2026-12-15", 3); // Support: the Tuesday before
    }

    WeekSession& open() {
        session_ = std::make_unique<WeekSession>(SessionDeps{
            service_, settings_, hltest::shippedEnglishTexts(), clock_, timers_, user_, user_});
        session_->reload();
        service_.resetLog();
        return *session_;
    }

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

TEST_F(WeekSessionTest, ReloadMakesTheThreeCallsAndShowsTheDay) {
    session_ = std::make_unique<WeekSession>(SessionDeps{
        service_, settings_, hltest::shippedEnglishTexts(), clock_, timers_, user_, user_});
    ASSERT_TRUE(session_->reload());
    EXPECT_EQ(service_.log, (std::vector<std::string>{
                                "getWeekstatus 2026-12-17",
                                "getUrenschrijvenProjectdata 2026-12-10 8 1",
                                "searchUrenschrijvenProjectdata 2026-12-17",
                            }));
    EXPECT_DOUBLE_EQ(session_->dayTotal(), 11.5);
    EXPECT_EQ(row(5001).input.dayText, "8.00");
    EXPECT_EQ(row(5001).record.pageEntryIds, (std::vector<int>{9001, 0}));
    EXPECT_EQ(row(5001).pageLabels, (std::vector<std::string>{"1", "+"}));
    EXPECT_EQ(row(5002).entryCount, 2);
    EXPECT_EQ(row(5002).input.dayText, "3.50");
    EXPECT_EQ(row(5003).entryCount, 1) << "the day has none, but an open week gets a page +";
    EXPECT_EQ(row(5003).input.dayText, "");
    EXPECT_FALSE(session_->hasUnsavedChanges());
    EXPECT_TRUE(session_->isSelectedDateToday());
    EXPECT_TRUE(session_->hasHoursToday());

    // Without the search the third call is not made and the projects come with all of them.
    service_.hasSearch = false;
    service_.resetLog();
    session_->reload();
    EXPECT_EQ(service_.log, (std::vector<std::string>{
                                "getWeekstatus 2026-12-17",
                                "getUrenschrijvenProjectdata 2026-12-10 8 0",
                            }));
}

TEST_F(WeekSessionTest, ALockedWeekHasNoNewPagesAndNothingUnsaved) {
    service_.weekStatus = "R";
    open();
    EXPECT_EQ(session_->weekState(), WeekState::Submitted);
    EXPECT_EQ(row(5001).record.pageEntryIds, (std::vector<int>{9001}));
    row(5001).input.dayText = "6";
    EXPECT_FALSE(session_->hasUnsavedChanges());
    EXPECT_FALSE(session_->submit());
    EXPECT_FALSE(session_->startTimer(row(5001)));
    EXPECT_TRUE(service_.log.empty());
}

// What a save sends for the input typed, and what the service then holds.
TEST_F(WeekSessionTest, SaveSendsInsertsUpdatesAndDeletes) {
    struct Case {
        const char* name;
        void (*type)(WeekSessionTest&);
        std::vector<std::string> calls;
        int booking;
        double heldAfter;
    };
    const Case cases[] = {
        {"day field of a row with no entry on the day",
         [](WeekSessionTest& t) { t.row(5003).input.dayText = "4"; },
         {"insertUur 5003 2026-12-17 4.00"},
         5003,
         4},
        {"day field of a row with one entry",
         [](WeekSessionTest& t) { t.row(5001).input.dayText = "6.5"; },
         {"updateUur 9001 6.50"},
         5001,
         6.5},
        {"day field emptied on a row with one entry",
         [](WeekSessionTest& t) { t.row(5001).input.dayText = ""; },
         {"deleteUur 9001"},
         5001,
         0},
        {"several entries: one page changed, one emptied, a new one on the page +",
         [](WeekSessionTest& t) {
             SessionRow& r = t.row(5002);
             r.input.pages[0].hoursText = "2.25";
             r.input.pages[1].hoursText = "";
             r.input.pages[2].hoursText = "1";
         },
         {"updateUur 9002 2.25", "deleteUur 9003", "insertUur 5002 2026-12-17 1.00"},
         5002,
         3.25},
        {"several entries: the day field alone sends nothing",
         [](WeekSessionTest& t) { t.row(5002).input.dayText = "9"; },
         {},
         5002,
         3.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service_.entries.clear();
        SetUp();
        open();
        c.type(*this);
        ASSERT_TRUE(session_->save());
        std::vector<std::string> sent(service_.log.begin(),
                                      service_.log.end() - 3); // the reload's three calls
        EXPECT_EQ(sent, c.calls);
        EXPECT_DOUBLE_EQ(service_.hoursOn(c.booking, kDay), c.heldAfter);
        EXPECT_EQ(user_.status.kind, StatusKind::Ok);
        EXPECT_EQ(user_.status.text, hltest::english("saved"));
        EXPECT_FALSE(session_->hasUnsavedChanges()) << "the reload shows what was saved";
    }
}

TEST_F(WeekSessionTest, WarningsOneAndSeveralAndAFaultWithADetail) {
    open();
    service_.warnings[5001] = {"Meer dan 8 uur op een dag"};
    row(5001).input.dayText = "9";
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(user_.status.kind, StatusKind::Warning);
    EXPECT_EQ(user_.status.text, "Meer dan 8 uur op een dag");

    service_.warnings[5003] = {"Geen budget", "Week bijna vol"};
    row(5001).input.dayText = "7";
    row(5003).input.dayText = "1";
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(user_.status.text, hltest::english("multiple_warnings"));
    EXPECT_EQ(user_.tooltip, (std::vector<std::string>{"Meer dan 8 uur op een dag", "Geen budget",
                                                       "Week bijna vol"}));

    service_.resetLog();
    service_.failFrom = 1;
    service_.failure = CallResult::ServiceError;
    service_.lastFault = SoapFault{"SOAP-ENV:Server", "Refused", "", "Project is closed"};
    row(5001).input.dayText = "5";
    EXPECT_FALSE(session_->save());
    EXPECT_EQ(user_.boxes, (std::vector<std::string>{"Project is closed"}));
    EXPECT_EQ(user_.status.kind, StatusKind::Error);
    EXPECT_EQ(row(5001).input.dayText, "5") << "a refused save keeps the input";
    EXPECT_EQ(service_.log.size(), 1u) << "no reload after a failed save";
}

// The service goes away after the first change went through: the next save sends the rest and
// nothing twice.
TEST_F(WeekSessionTest, AServiceFailingMidSaveAndTheNextSave) {
    open();
    row(5001).input.dayText = "6";
    row(5003).input.dayText = "2";
    row(5002).input.pages[2].hoursText = "0.5";
    service_.failFrom = 3;
    EXPECT_FALSE(session_->save());
    EXPECT_EQ(service_.log,
              (std::vector<std::string>{"updateUur 9001 6.00", "insertUur 5002 2026-12-17 0.50",
                                        "insertUur 5003 2026-12-17 2.00"}));
    EXPECT_EQ(user_.status.kind, StatusKind::Error);
    EXPECT_EQ(user_.status.text, hltest::english("e_connection_failed"));
    EXPECT_TRUE(session_->hasUnsavedChanges());

    service_.failFrom = 0;
    service_.resetLog();
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(service_.log.front(), "insertUur 5003 2026-12-17 2.00");
    EXPECT_EQ(service_.log.size(), 4u) << "one insert and the reload";
    EXPECT_DOUBLE_EQ(service_.hoursOn(5001, kDay), 6);
    EXPECT_DOUBLE_EQ(service_.hoursOn(5002, kDay), 4);
    EXPECT_DOUBLE_EQ(service_.hoursOn(5003, kDay), 2);
}

class Watcher : public SaveWatcher {
public:
    std::vector<std::string> seen;
    void aboutToSend(const SessionRow& row, const SaveOp& op) override {
        seen.push_back("send " + std::to_string(row.bookingId()) + " " +
                       std::to_string(static_cast<int>(op.kind)));
    }
    void sent(const SessionRow& row, const SaveOp&, CallResult result,
              const std::vector<std::string>& warnings) override {
        seen.push_back("sent " + std::to_string(row.bookingId()) + " " +
                       std::to_string(static_cast<int>(result)) + " " +
                       std::to_string(warnings.size()));
    }
};

TEST_F(WeekSessionTest, AWatcherSeesEachCallGoAndComeBack) {
    open();
    Watcher watcher;
    session_->setSaveWatcher(&watcher);
    service_.warnings[5001] = {"w"};
    row(5001).input.dayText = "6";
    row(5003).input.dayText = "2";
    service_.failFrom = 2;
    EXPECT_FALSE(session_->save());
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"send 5001 1", "sent 5001 0 1", "send 5003 2",
                                                      "sent 5003 1 0"}));
}

// Submitting with typed hours that are not saved: the user is asked first.
TEST_F(WeekSessionTest, SubmittingWithUnsavedInputAsksFirst) {
    struct Case {
        const char* name;
        UnsavedAnswer answer;
        bool saveFails;
        bool submitted;
        double heldAfter;
    };
    const Case cases[] = {
        {"Save saves and then submits", UnsavedAnswer::Save, false, true, 4},
        {"a failed save submits nothing", UnsavedAnswer::Save, true, false, 0},
        {"Discard submits without the input", UnsavedAnswer::Discard, false, true, 0},
        {"Cancel does nothing", UnsavedAnswer::Stay, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service_.entries.clear();
        service_.weekStatus = "";
        service_.failFrom = 0;
        SetUp();
        user_ = ScriptedUser();
        open();
        user_.status = StatusReport{true, StatusKind::Ok, hltest::english("saved"), {}, false, {}};
        row(5003).input.dayText = "4";
        user_.answers = {c.answer};
        service_.failFrom = c.saveFails ? 1 : 0;
        EXPECT_EQ(session_->submit(), c.submitted);
        EXPECT_EQ(user_.asked, (std::vector<UnsavedCase>{UnsavedCase::Submit}));
        EXPECT_DOUBLE_EQ(service_.hoursOn(5003, kDay), c.heldAfter);
        EXPECT_EQ(service_.weekStatus == "R", c.submitted);
        if (c.submitted) {
            EXPECT_EQ(session_->weekState(), WeekState::Submitted);
            EXPECT_EQ(user_.status.kind, StatusKind::None) << "no stale outcome";
        } else if (c.answer == UnsavedAnswer::Stay) {
            EXPECT_TRUE(service_.log.empty());
            EXPECT_EQ(row(5003).input.dayText, "4");
        } else {
            EXPECT_EQ(user_.status.kind, StatusKind::Error);
            EXPECT_EQ(row(5003).input.dayText, "4");
        }
    }
}

TEST_F(WeekSessionTest, SubmissionRefusedOrFailedLeavesTheWeekOpen) {
    open();
    user_.confirm = false;
    EXPECT_FALSE(session_->submit());
    EXPECT_TRUE(user_.asked.empty()) << "nothing unsaved: no question before the confirmation";
    EXPECT_TRUE(service_.log.empty());

    user_.confirm = true;
    service_.failFrom = 1;
    EXPECT_FALSE(session_->submit());
    EXPECT_EQ(service_.log, (std::vector<std::string>{"setWeekstatus 2026-12-17 R"}));
    EXPECT_EQ(user_.status.kind, StatusKind::Error);
    EXPECT_EQ(session_->weekState(), WeekState::Open);
}

TEST_F(WeekSessionTest, DateChangeAnswers) {
    struct Case {
        const char* name;
        UnsavedAnswer answer;
        bool moved;
        StatusKind status;
        double heldAfter;
    };
    const Case cases[] = {
        {"Save keeps the saved line in view", UnsavedAnswer::Save, true, StatusKind::Ok, 4},
        {"Discard", UnsavedAnswer::Discard, true, StatusKind::None, 0},
        {"Stay", UnsavedAnswer::Stay, false, StatusKind::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service_.entries.clear();
        SetUp();
        user_ = ScriptedUser();
        open();
        row(5003).input.dayText = "4";
        user_.answers = {c.answer};
        const std::int64_t before = session_->selectedDate();
        EXPECT_EQ(session_->changeDate(7), c.moved ? DateMove::Moved : DateMove::Stayed);
        EXPECT_EQ(session_->selectedDate(), c.moved ? before + 7 * 86400 : before);
        EXPECT_EQ(user_.status.kind, c.status);
        EXPECT_DOUBLE_EQ(service_.hoursOn(5003, kDay), c.heldAfter);
        if (c.answer == UnsavedAnswer::Save) {
            // The save's calls, then the new week's reload; no reload of the old week between.
            ASSERT_EQ(service_.log.size(), 4u);
            EXPECT_EQ(service_.log[1], "getWeekstatus 2026-12-24");
        }
    }

    // The save's warnings stay in view as well.
    service_.warnings[5001] = {"Meer dan 8 uur op een dag"};
    row(5001).input.dayText = "9";
    user_.answers = {UnsavedAnswer::Save};
    EXPECT_EQ(session_->changeDate(-7), DateMove::Moved);
    EXPECT_EQ(user_.status.text, "Meer dan 8 uur op een dag");
}

TEST_F(WeekSessionTest, RunningTimersRefuseADateChangeAndAddTheirTime) {
    open();
    ASSERT_TRUE(session_->startTimer(row(5001)));
    EXPECT_FALSE(session_->startTimer(row(5001)));
    EXPECT_EQ(session_->runningTimers(), 1);
    EXPECT_EQ(session_->changeDate(1), DateMove::TimersRun);
    EXPECT_EQ(user_.status.kind, StatusKind::Warning);
    clock_.ms_ += 90 * 60 * 1000; // an hour and a half
    session_->addTimerTime(row(5001));
    EXPECT_EQ(row(5001).input.dayText, "9.50");
    EXPECT_EQ(session_->runningTimers(), 0);
    // Several entries on the day: the time goes to the last page.
    ASSERT_TRUE(session_->startTimer(row(5002)));
    clock_.ms_ += 30 * 60 * 1000;
    session_->addTimerTime(row(5002));
    EXPECT_EQ(row(5002).input.pages.back().hoursText, "0.50");
    EXPECT_TRUE(session_->hasUnsavedChanges());
}

TEST_F(WeekSessionTest, TheStatusLineNeverShowsAStaleOutcome) {
    // A week sent back names its remark; the next week (and a failed reload) does not.
    service_.weekStatus = "W";
    service_.weekRemark = "Te veel uren op maandag";
    open();
    EXPECT_EQ(session_->weekRemark(),
              hltest::english("hw_week_sent_back", "Te veel uren op maandag"));
    EXPECT_EQ(user_.status.kind, StatusKind::Warning);
    EXPECT_EQ(user_.tooltip.size(), 1u);

    service_.failFrom = 1;
    session_->reload();
    EXPECT_TRUE(session_->weekRemark().empty()) << "a failed week state clears the old remark";
    EXPECT_EQ(user_.status.kind, StatusKind::Error);
    EXPECT_TRUE(session_->rows().empty());

    service_.failFrom = 0;
    service_.weekStatus = "";
    service_.weekRemark = "";
    session_->reload();
    EXPECT_EQ(user_.status.kind, StatusKind::None) << "a reload says what is true now";
    EXPECT_TRUE(user_.tooltip.empty());

    // After a save the reload keeps its outcome; a date change then says nothing of it.
    row(5003).input.dayText = "1";
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(user_.status.text, hltest::english("saved"));
    EXPECT_EQ(session_->changeDate(1), DateMove::Moved);
    EXPECT_EQ(user_.status.kind, StatusKind::None);
}

TEST_F(WeekSessionTest, MidnightWaitsForUnsavedInput) {
    open();
    row(5001).input.dayText = "6";
    clock_.now_ = localNoon(2026, 12, 18) - 12 * 3600; // 00:00
    EXPECT_FALSE(session_->checkMidnight());
    EXPECT_EQ(session_->selectedDateText(), kDay);
    row(5001).input.dayText = "8.00";
    clock_.now_ += 30;
    EXPECT_TRUE(session_->checkMidnight());
    EXPECT_EQ(session_->selectedDateText(), "2026-12-18");
    EXPECT_FALSE(session_->checkMidnight()) << "once per night";
}

} // namespace

// The week session with the journal on this computer in front of the service: typed input that
// was never saved is kept as it is typed and comes back at the next start ("a start": a new
// journal and session on the same folder, as after kill -9 or a logout).
class KeptInputTest : public WeekSessionTest {
public:
    WeekSession& start() {
        session_.reset();
        journaled_ = std::make_unique<JournaledHours>(
            service_, hltest::shippedEnglishTexts(), home_.path(), [] {
                return JournalIdentity{"demo", "http://hours.example/", 7};
            });
        SessionDeps deps{*journaled_, settings_, hltest::shippedEnglishTexts(), clock_, timers_,
                         user_,       user_};
        deps.typedInput = journaled_.get();
        session_ = std::make_unique<WeekSession>(deps);
        session_->reload();
        return *session_;
    }
    std::vector<JournalInput> keptNow() {
        return JournaledHours(service_, hltest::shippedEnglishTexts(), home_.path(),
                              [] {
                                  return JournalIdentity{"demo", "http://hours.example/", 7};
                              })
            .keptInput();
    }

    hltest::TempDir home_;
    std::unique_ptr<JournaledHours> journaled_;
};

TEST_F(KeptInputTest, TypedInputComesBackMarkedAndASaveSendsAndClearsIt) {
    start();
    row(5001).input.dayText = "6";
    row(5002).input.pages[1].hoursText = "0.5"; // the second of its two entries
    ASSERT_TRUE(session_->keepTypedInput());
    struct stat info {};
    ASSERT_EQ(::stat(journaled_->journal()->path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(keptNow().size(), 2u) << "written to disk before it returned";

    service_.resetLog();
    start(); // the program ended without a save
    EXPECT_EQ(row(5001).input.dayText, "6");
    EXPECT_EQ(row(5002).input.pages[1].hoursText, "0.5");
    EXPECT_TRUE(row(5001).restored);
    EXPECT_TRUE(row(5002).restored);
    EXPECT_FALSE(row(5003).restored);
    EXPECT_EQ(session_->restoredRows(), 2);
    EXPECT_EQ(user_.status.kind, StatusKind::Warning);
    EXPECT_EQ(user_.status.text, hltest::english("hw_input_back"));
    EXPECT_EQ(user_.tooltip, (std::vector<std::string>{hltest::english("hw_input_back_tip")}));
    EXPECT_TRUE(session_->hasUnsavedChanges());
    for (const std::string& call : service_.log) {
        EXPECT_EQ(call.find("Uur"), std::string::npos) << "nothing sent before the user saves";
    }

    ASSERT_TRUE(session_->save());
    EXPECT_DOUBLE_EQ(service_.hoursOn(5001, kDay), 6);
    EXPECT_DOUBLE_EQ(service_.hoursOn(5002, kDay), 2.5);
    EXPECT_TRUE(keptNow().empty());
    EXPECT_EQ(session_->restoredRows(), 0);

    start();
    EXPECT_EQ(session_->restoredRows(), 0);
    EXPECT_NE(user_.status.text, hltest::english("hw_input_back"));
}

TEST_F(KeptInputTest, DiscardedInputIsGoneForGood) {
    start();
    row(5001).input.dayText = "6";
    row(5003).input.dayText = "2";
    ASSERT_TRUE(session_->keepTypedInput());
    start();
    ASSERT_TRUE(row(5001).restored);
    user_.discard = false; // asked, and answered Cancel: it stays
    EXPECT_FALSE(session_->discardRestored(row(5001)));
    EXPECT_TRUE(row(5001).restored);
    EXPECT_EQ(row(5001).input.dayText, "6");
    EXPECT_EQ(keptNow().size(), 2u);
    user_.discard = true;
    EXPECT_TRUE(session_->discardRestored(row(5001)));
    EXPECT_EQ(user_.discardsAsked,
              (std::vector<std::string>{"Horalux / Algemeen", "Horalux / Algemeen"}));
    EXPECT_FALSE(row(5001).restored);
    EXPECT_EQ(row(5001).input.dayText, "8.00");
    ASSERT_EQ(keptNow().size(), 1u);
    EXPECT_EQ(keptNow()[0].bookingId, 5003);
    EXPECT_EQ(user_.status.text, hltest::english("hw_input_back")) << "one row is still marked";

    // Another day of the week keeps the marked rows' input without a question.
    const std::size_t asked = user_.asked.size();
    ASSERT_EQ(session_->changeDate(1), DateMove::Moved);
    EXPECT_EQ(user_.asked.size(), asked);
    EXPECT_EQ(keptNow().size(), 1u);
    ASSERT_EQ(session_->changeDate(-1), DateMove::Moved);
    ASSERT_TRUE(row(5003).restored);
    // Discarding when the week is left drops the rest.
    user_.answers = {UnsavedAnswer::Discard};
    ASSERT_EQ(session_->changeDate(7), DateMove::Moved);
    EXPECT_EQ(user_.asked.size(), asked + 1);
    EXPECT_TRUE(keptNow().empty());
    start();
    EXPECT_EQ(session_->restoredRows(), 0);
    EXPECT_TRUE(service_.log.size() > 0);
    EXPECT_DOUBLE_EQ(service_.hoursOn(5003, kDay), 0);
}

TEST_F(KeptInputTest, AStartGoesToTheDateOfTheKeptInput) {
    start();
    user_.answers = {};
    ASSERT_EQ(session_->changeDate(-2), DateMove::Moved);
    row(5003).input.dayText = "4"; // Tuesday's entry of Support, 3 hours
    ASSERT_TRUE(session_->keepTypedInput());
    start();
    EXPECT_EQ(session_->selectedDateText(), "2026-12-15");
    EXPECT_EQ(row(5003).input.dayText, "4");
    EXPECT_TRUE(row(5003).restored);
}

TEST_F(KeptInputTest, AnOfflineStartShowsItInTheKeptWeekAndRowsThatDidNotLoadKeepIt) {
    start();
    row(5001).input.dayText = "6";
    ASSERT_TRUE(session_->keepTypedInput());

    service_.failFrom = 1; // the server out of reach: the week comes from this computer
    start();
    EXPECT_EQ(row(5001).input.dayText, "6");
    EXPECT_TRUE(row(5001).restored);
    EXPECT_EQ(user_.status.text, hltest::english("hw_input_back"));

    service_.failure = CallResult::ServiceError; // a fault: no rows at all
    start();
    EXPECT_TRUE(session_->rows().empty());
    EXPECT_TRUE(session_->keepTypedInput()); // as the window does when it goes
    EXPECT_EQ(keptNow().size(), 1u);

    service_.failFrom = 0;
    start();
    EXPECT_EQ(row(5001).input.dayText, "6");
}

TEST_F(KeptInputTest, AConflictShowsOnItsRowAndIsAnsweredThere) {
    start();
    service_.failFrom = 1; // the server away: the save waits on this computer
    row(5001).input.dayText = "6";
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(user_.status.text, hltest::english("hw_saved_locally"));
    service_.entries[0].UREN = 5; // meanwhile changed on the server (the web pages)
    service_.failFrom = 0;
    service_.resetLog();

    user_.conflictAnswers = {ConflictAnswer::Later}; // the box after the reload
    session_->reload();
    EXPECT_EQ(user_.conflictsAsked, 1);
    ASSERT_EQ(row(5001).conflicts.size(), 1u);
    EXPECT_DOUBLE_EQ(row(5001).conflicts[0].mine, 6);
    EXPECT_DOUBLE_EQ(row(5001).conflicts[0].server, 5);
    EXPECT_TRUE(row(5002).conflicts.empty());
    EXPECT_DOUBLE_EQ(service_.hoursOn(5001, kDay), 5) << "never overwritten without a word";

    // The row's mark asks again; the server's value is taken.
    user_.conflictAnswers = {ConflictAnswer::TakeServer};
    EXPECT_TRUE(session_->answerConflicts(row(5001)));
    EXPECT_EQ(user_.conflictsAsked, 2);
    EXPECT_TRUE(row(5001).conflicts.empty());
    EXPECT_EQ(row(5001).input.dayText, "5.00");
    EXPECT_DOUBLE_EQ(service_.hoursOn(5001, kDay), 5);
    EXPECT_TRUE(journaled_->journal()->contents().empty());
}

TEST_F(KeptInputTest, ATimersTimeAddedToAFieldIsKeptAsTyped) {
    start();
    ASSERT_TRUE(session_->startTimer(row(5003)));
    clock_.ms_ += 90 * 60 * 1000;
    session_->addTimerTime(row(5003));
    const std::vector<JournalInput> kept = keptNow();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].bookingId, 5003);
    EXPECT_EQ(kept[0].input.dayText, row(5003).input.dayText);
    EXPECT_DOUBLE_EQ(parseHours(kept[0].input.dayText), 1.5);
}

// The tray's tooltip follows what the journal's service is told: once when the server stops
// answering, once when it answers again; a start without the server counts as offline already.
TEST_F(KeptInputTest, TheOfflineListenerHearsEachChangeOnce) {
    start();
    std::vector<bool> heard;
    journaled_->setOfflineListener([&](bool offline) { heard.push_back(offline); });
    service_.failFrom = 1; // out of reach
    session_->reload();
    session_->reload();
    service_.failFrom = 0;
    session_->reload();
    session_->reload();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    heard.clear();
    journaled_->startOffline();
    EXPECT_TRUE(journaled_->offline());
    session_->reload(); // the server answers at the first load
    EXPECT_EQ(heard, (std::vector<bool>{false}));
    EXPECT_FALSE(journaled_->offline());
}

TEST_F(KeptInputTest, TheStatusLineClearsWithTheLastMark) {
    start();
    row(5001).input.dayText = "6";
    ASSERT_TRUE(session_->keepTypedInput());
    start();
    ASSERT_EQ(user_.status.text, hltest::english("hw_input_back"));
    ASSERT_TRUE(session_->discardRestored(row(5001)));
    EXPECT_EQ(user_.status.kind, StatusKind::None);
    EXPECT_EQ(user_.status.text, "");
}

// "Copy last week" through the session and the journal: the empty days get the hours as kept
// input, one Save sends each of them once (the other days' too), and what cannot be copied is
// said on the status line.
class CopyWeekTest : public KeptInputTest {
public:
    void SetUp() override {
        KeptInputTest::SetUp();
        service_.addEntry(9101, 5001, "2026-12-07", 8); // Monday: Monday is empty
        service_.addEntry(9102, 5003, "2026-12-08", 2); // Tuesday twice: Tuesday holds 9004
        service_.addEntry(9103, 5003, "2026-12-08", 2);
        service_.addEntry(9104, 5003, "2026-12-09", 1); // Wednesday: empty
        service_.addEntry(9105, 5002, "2026-12-10", 3); // Thursday: holds two entries
        service_.addEntry(9106, 5001, "2026-12-11", 4); // Friday: empty
    }
    std::vector<std::string> inserts() const {
        std::vector<std::string> found;
        for (const std::string& call : service_.log) {
            if (call.rfind("insertUur", 0) == 0 || call.rfind("updateUur", 0) == 0 ||
                call.rfind("deleteUur", 0) == 0) {
                found.push_back(call);
            }
        }
        return found;
    }
};

TEST_F(CopyWeekTest, EmptyDaysAreCopiedAndOneSaveSendsEachOnce) {
    start();
    service_.resetLog();
    ASSERT_TRUE(session_->copyLastWeek());
    EXPECT_EQ(user_.status.kind, StatusKind::Warning);
    EXPECT_EQ(user_.status.text,
              hltest::shippedEnglishTexts().translate("hw_copied_days", "13.00", "3"));
    EXPECT_TRUE(inserts().empty()) << "nothing is sent before Save";
    EXPECT_EQ(keptNow().size(), 3u) << "kept on disk at once";
    EXPECT_FALSE(row(5001).restored) << "Thursday itself got nothing";

    service_.resetLog();
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(inserts(), (std::vector<std::string>{"insertUur 5001 2026-12-14 8.00",
                                                   "insertUur 5003 2026-12-16 1.00",
                                                   "insertUur 5001 2026-12-18 4.00"}));
    EXPECT_TRUE(keptNow().empty());
    service_.resetLog();
    ASSERT_TRUE(session_->save());
    EXPECT_FALSE(session_->copyLastWeek());
    EXPECT_EQ(user_.status.text, hltest::english("hw_copy_full"));
    EXPECT_TRUE(inserts().empty()) << "nothing twice";
}

TEST_F(CopyWeekTest, ALockedWeekOrAnEmptyWeekBeforeCopiesNothing) {
    service_.weekStatus = "R";
    start();
    service_.resetLog();
    EXPECT_FALSE(session_->copyLastWeek());
    EXPECT_EQ(user_.status.text, hltest::english("hw_copy_locked"));
    EXPECT_TRUE(service_.log.empty()) << "nothing asked either";

    service_.weekStatus = "";
    service_.entries.erase(std::remove_if(service_.entries.begin(), service_.entries.end(),
                                          [](const HourEntry& e) { return e.ID > 9100; }),
                           service_.entries.end());
    start();
    EXPECT_FALSE(session_->copyLastWeek());
    EXPECT_EQ(user_.status.text, hltest::english("hw_copy_nothing"));
    EXPECT_TRUE(keptNow().empty());
}

TEST_F(CopyWeekTest, WithoutTheServerTheKeptWeeksServeOrTheStatusLineSaysThereAreNone) {
    service_.addEntry(9107, 5003, "2026-12-10", 1.5); // Thursday: Thursday is empty for 5003
    start(); // keeps the week of Thursday: its eight days from the Thursday before
    service_.failFrom = 1;
    service_.resetLog();
    ASSERT_TRUE(session_->copyLastWeek());
    // Friday's 4 hours would go to a day this computer does not know: left alone.
    EXPECT_EQ(user_.status.text, hltest::shippedEnglishTexts().translate("hw_copied_day", "1.50") +
                                     " " + hltest::english("hw_copy_from_here"));
    ASSERT_EQ(keptNow().size(), 1u);
    EXPECT_EQ(keptNow()[0].date, kDay);
    EXPECT_EQ(keptNow()[0].input.dayText, "1.50");
    EXPECT_TRUE(row(5003).restored);

    const std::string weeks = home_.path() + "/weeks";
    for (const auto& file : std::filesystem::directory_iterator(weeks)) {
        std::filesystem::remove(file.path());
    }
    session_->discardRestored(row(5003));
    EXPECT_FALSE(session_->copyLastWeek());
    EXPECT_EQ(user_.status.kind, StatusKind::Error);
    EXPECT_EQ(user_.status.text, hltest::english("hw_copy_not_here"));
    EXPECT_TRUE(keptNow().empty());
}
