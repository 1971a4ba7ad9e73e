// The week session with the journal in front of the real demo service, reached through a relay
// that can be stopped (the server away for a "day") or lose an answer: hours saved in two weeks
// while the server is away wait on this computer, the weeks show from the cache, a week with
// waiting hours is not submitted, and everything arrives exactly once when the server is back.
#include "hours/core/JournaledHours.h"
#include "hours/core/WeekSession.h"
#include "l10n/Translations.h"

#include "support/CuttingRelay.h"
#include "support/DemoService.h"
#include "support/LocalTime.h"
#include "support/ShippedTexts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class DemoDay : public Clock {
public:
    std::int64_t now() const override { return localNoon(2026, 12, 17) + later; }
    std::uint64_t monotonicMs() const override { return 1000000; }
    std::int64_t later = 0; // seconds past noon
};

// The user: keeps what the status line says, confirms a submission, answers conflicts in turn.
class WatchingUser : public SessionQuestions, public SessionDisplay {
public:
    StatusReport status;
    std::vector<ConflictAnswer> conflictAnswers;
    std::vector<std::string> conflictsAsked;
    ConflictAnswer askConflict(const std::string& text) override {
        conflictsAsked.push_back(text);
        if (conflictAnswers.empty()) {
            return ConflictAnswer::Later;
        }
        const ConflictAnswer answer = conflictAnswers.front();
        conflictAnswers.erase(conflictAnswers.begin());
        return answer;
    }
    UnsavedAnswer askUnsaved(UnsavedCase) override { return UnsavedAnswer::Save; }
    bool confirmSubmit() override { return true; }
    void report(const StatusReport& s) override {
        if (s.setsStatus) {
            status = s;
        }
    }
    void rowsGone() override {}
    void rowsLoaded() override {}
    void collectInput() override {}
    void inputChanged() override {}
};

class JournaledSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hltest::useShippedEnglishTexts());
        ASSERT_TRUE(demo_.ok()) << demo_.log();
        ASSERT_TRUE(relay_.ok());
        for (Webservice* service : {&direct_, &relayed_}) {
            service->userName = "demo";
            service->userPassword = "demo";
        }
        direct_.setServer(demo_.address());
        relayed_.setServer(address_);
        settings_.setInt("userid", 1);
    }

    SessionRow& row(int booking) {
        for (SessionRow& r : session_.rows()) {
            if (r.bookingId() == booking) {
                return r;
            }
        }
        throw std::runtime_error("no row " + std::to_string(booking));
    }

    std::vector<HourEntry> entriesNow(int booking, const std::string& date) {
        ProjectdataRequest request;
        request.MEDEWERKERID = 1;
        request.DATUM = date;
        request.DAGEN = 1;
        request.ALLEENGESCHREVEN = 1;
        ProjectdataResult day;
        EXPECT_EQ(direct_.getUrenschrijvenProjectdata(request, day), CallResult::Ok);
        return bookingEntriesOn(day.rows, booking, date);
    }

    int entriesWith(int booking, const std::string& date, double hours) {
        int n = 0;
        for (const HourEntry& entry : entriesNow(booking, date)) {
            n += entry.UREN == hours ? 1 : 0;
        }
        return n;
    }

    hltest::DemoService demo_;
    hltest::CuttingRelay relay_{demo_.port()};
    const std::string address_ = "http://127.0.0.1:" + std::to_string(relay_.port()) + "/";
    hltest::TempDir home_;
    Webservice direct_;
    Webservice relayed_;
    WebserviceHours relayedHours_{relayed_};
    JournaledHours journaled_{relayedHours_, hltest::shippedEnglishTexts(), home_.path(), [this] {
                                  return JournalIdentity{"demo", address_, 1};
                              }};
    ValueTable settings_;
    DemoDay clock_;
    ProjectTimers timers_;
    WatchingUser user_;
    WeekSession session_{SessionDeps{journaled_, settings_, hltest::shippedEnglishTexts(), clock_,
                                     timers_, user_, user_}};
};

TEST_F(JournaledSession, ADayAwayHoursOfTwoWeeksArriveExactlyOnce) {
    // Both weeks are loaded once while the server answers, and so kept on this computer.
    ASSERT_TRUE(session_.reload());
    ASSERT_EQ(session_.changeDate(7), DateMove::Moved);
    ASSERT_EQ(session_.changeDate(-7), DateMove::Moved);

    ASSERT_TRUE(relay_.setDown(true));
    ASSERT_TRUE(session_.reload());
    EXPECT_TRUE(journaled_.offline());
    EXPECT_EQ(user_.status.text, hltest::english("hw_offline"));
    row(5003).input.dayText = "2";
    ASSERT_TRUE(session_.save());
    EXPECT_EQ(user_.status.text, "Saved on this computer; it is sent when the server answers");
    EXPECT_EQ(row(5003).input.dayText, "2.00"); // shown as kept, from this computer
    // The minute's try finds the server still away: the line keeps the save's outcome.
    EXPECT_FALSE(session_.retryKept());
    EXPECT_EQ(user_.status.text, "Saved on this computer; it is sent when the server answers");
    EXPECT_EQ(row(5003).input.dayText, "2.00");
    clock_.later += 60;

    ASSERT_EQ(session_.changeDate(7), DateMove::Moved); // the next week, from the cache
    EXPECT_EQ(user_.status.text, hltest::english("hw_offline"));
    row(5001).input.dayText = "4";
    ASSERT_TRUE(session_.save());
    EXPECT_EQ(user_.status.text, "Saved on this computer; it is sent when the server answers");
    EXPECT_FALSE(session_.submit());
    EXPECT_EQ(user_.status.text, hltest::english("hw_submit_waiting"));
    EXPECT_EQ(entriesWith(5003, "2026-12-17", 2), 0);
    EXPECT_EQ(entriesWith(5001, "2026-12-24", 4), 0);

    // The server is back: the retry of the minute hands everything over, once.
    ASSERT_TRUE(relay_.setDown(false));
    EXPECT_TRUE(session_.retryKept());
    EXPECT_EQ(user_.status.text, hltest::english("hw_kept_sent"));
    EXPECT_FALSE(journaled_.offline());
    EXPECT_TRUE(journaled_.journal()->contents().empty());
    EXPECT_EQ(entriesWith(5003, "2026-12-17", 2), 1);
    EXPECT_EQ(entriesWith(5001, "2026-12-24", 4), 1);
    EXPECT_FALSE(journaled_.retryKept());
    ASSERT_TRUE(session_.reload());
    ASSERT_EQ(session_.changeDate(-7), DateMove::Moved);
    EXPECT_EQ(entriesWith(5003, "2026-12-17", 2), 1);
    EXPECT_EQ(entriesWith(5001, "2026-12-24", 4), 1);
    EXPECT_EQ(row(5003).input.dayText, "2.00");
}

// A row whose hours wait on this computer is marked "waiting" in the week of their date until
// they went; then the status line says they were sent: after the minute's try, after a reload
// by the user, and after the minute's try while another row holds typed input (the rows stay,
// their marks follow).
TEST_F(JournaledSession, RowsWhoseHoursWaitAreMarkedUntilTheyWent) {
    enum class Back : int { MinutesTry = 0, Reload = 1, MinutesTryWithTypedInput = 2 };
    const struct {
        Back back;
        const char* hours;
    } cases[] = {
        {Back::MinutesTry, "1"}, {Back::Reload, "2"}, {Back::MinutesTryWithTypedInput, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.back));
        ASSERT_TRUE(relay_.setDown(false));
        ASSERT_TRUE(session_.reload()); // the week is kept on this computer
        ASSERT_TRUE(relay_.setDown(true));
        ASSERT_TRUE(session_.reload());
        row(5003).input.dayText = c.hours;
        ASSERT_TRUE(session_.save());
        EXPECT_EQ(user_.status.kind, StatusKind::Warning);
        EXPECT_EQ(user_.status.text, hltest::english("hw_saved_locally"));
        EXPECT_EQ(row(5003).mark(), RowMark::Waiting);
        EXPECT_EQ(row(5001).mark(), RowMark::None) << "only the row whose hours wait";
        ASSERT_EQ(session_.changeDate(7), DateMove::Moved);
        for (const SessionRow& other : session_.rows()) {
            EXPECT_FALSE(other.waiting) << "the hours wait in the week before";
        }
        ASSERT_EQ(session_.changeDate(-7), DateMove::Moved);
        EXPECT_TRUE(row(5003).waiting);

        ASSERT_TRUE(relay_.setDown(false));
        clock_.later += 60;
        switch (c.back) {
        case Back::MinutesTry:
            EXPECT_TRUE(session_.retryKept());
            break;
        case Back::Reload:
            ASSERT_TRUE(session_.reload());
            break;
        case Back::MinutesTryWithTypedInput:
            row(5001).input.dayText = "7";
            EXPECT_TRUE(session_.retryKept());
            EXPECT_EQ(row(5001).input.dayText, "7") << "typed input is not loaded over";
            break;
        }
        EXPECT_EQ(user_.status.kind, StatusKind::Ok);
        EXPECT_EQ(user_.status.text, "Your hours have been sent to the server.");
        EXPECT_FALSE(row(5003).waiting);
        EXPECT_TRUE(journaled_.waitingCalls().empty());
        EXPECT_EQ(entriesWith(5003, "2026-12-17", std::stod(c.hours)), 1);
    }
}

// A save that sends nothing new while hours still wait on this computer (Save pressed again, say)
// does not claim the hours reached the server; once the server answers, the save's reload hands
// them over and the line says so.
TEST_F(JournaledSession, ASaveWithHoursStillWaitingSaysWhereTheyAre) {
    ASSERT_TRUE(session_.reload());
    ASSERT_TRUE(relay_.setDown(true));
    ASSERT_TRUE(session_.reload());
    row(5003).input.dayText = "2";
    ASSERT_TRUE(session_.save());
    ASSERT_EQ(user_.status.text, hltest::english("hw_saved_locally"));
    for (const char* typed : {"", "3"}) { // Save again: nothing new, then a change of another row
        SCOPED_TRACE(typed);
        clock_.later += 10; // past the quiet time after a failed connect
        if (*typed != '\0') {
            row(5001).input.dayText = typed;
        }
        ASSERT_TRUE(session_.save());
        EXPECT_EQ(user_.status.kind, StatusKind::Warning);
        EXPECT_EQ(user_.status.text, hltest::english("hw_saved_locally"));
        EXPECT_TRUE(row(5003).waiting);
    }
    ASSERT_TRUE(relay_.setDown(false));
    ASSERT_TRUE(session_.save()); // nothing new: the reload after it sends what waited
    EXPECT_EQ(user_.status.kind, StatusKind::Ok);
    EXPECT_EQ(user_.status.text, hltest::english("hw_kept_sent"));
    EXPECT_FALSE(row(5003).waiting);
    EXPECT_EQ(entriesWith(5003, "2026-12-17", 2), 1);
    EXPECT_EQ(entriesWith(5001, "2026-12-17", 3), 1);
}

// With nothing kept the minute's try still finds out whether the server is back (without loading
// the rows again while it is away): a week shown from this computer is read from the server
// again once it answers.
TEST_F(JournaledSession, AWeekShownWhileAwayIsReadFromTheServerOnceItAnswers) {
    ASSERT_TRUE(session_.reload());
    ASSERT_TRUE(relay_.setDown(true));
    ASSERT_TRUE(session_.reload());
    EXPECT_EQ(user_.status.text, hltest::english("hw_offline"));
    EXPECT_FALSE(session_.retryKept()) << "still away: the rows stay as they are";
    EXPECT_TRUE(journaled_.offline());
    EXPECT_EQ(user_.status.text, hltest::english("hw_offline"));

    ASSERT_TRUE(relay_.setDown(false));
    EXPECT_FALSE(session_.retryKept()) << "at most once a minute";
    clock_.later += 60;
    EXPECT_TRUE(session_.retryKept());
    EXPECT_FALSE(journaled_.offline());
    EXPECT_NE(user_.status.text, hltest::english("hw_offline"));
    EXPECT_FALSE(session_.retryKept()) << "the server answers and nothing is kept";
}

TEST_F(JournaledSession, AnInsertWhoseAnswerWasLostIsNotSentAgain) {
    ASSERT_TRUE(session_.reload());
    row(5003).input.dayText = "1.75";
    relay_.cutNext(1);
    ASSERT_TRUE(session_.save()); // the insert went, its answer did not
    EXPECT_EQ(relay_.cutCount(), 1u);
    EXPECT_EQ(entriesWith(5003, "2026-12-17", 1.75), 1);
    // The reload after the save settled it: found on the server, nothing sent twice.
    EXPECT_TRUE(journaled_.journal()->contents().empty());
    EXPECT_EQ(row(5003).input.dayText, "1.75");
    ASSERT_TRUE(session_.save());
    ASSERT_TRUE(session_.reload());
    EXPECT_EQ(entriesWith(5003, "2026-12-17", 1.75), 1);
}

TEST_F(JournaledSession, ChangesMadeOnTheServerMeanwhileAreSettledByTheUser) {
    ASSERT_TRUE(session_.reload());
    ASSERT_EQ(row(5004).record.pageEntryIds, (std::vector<int>{9001, 9002, 0}));
    ASSERT_TRUE(relay_.setDown(true));
    row(5004).input.pages[0].hoursText = "5";
    row(5004).input.pages[1].hoursText = "6";
    row(5001).input.dayText = "2.5";
    ASSERT_TRUE(session_.save());
    EXPECT_EQ(user_.status.text, "Saved on this computer; it is sent when the server answers");
    // Meanwhile the same entries change on the server, through the web pages say.
    for (int id : {9001, 9002}) {
        UpdateHourRequest change;
        change.ID = id;
        for (const HourEntry& entry : entriesNow(5004, "2026-12-17")) {
            if (entry.ID == id) {
                change.RECORD = entry;
            }
        }
        change.RECORD.UREN = 7;
        ChangeResult changed;
        ASSERT_EQ(direct_.updateUur(change, changed), CallResult::Ok);
    }

    ASSERT_TRUE(relay_.setDown(false));
    user_.conflictAnswers = {ConflictAnswer::KeepMine, ConflictAnswer::Later};
    ASSERT_TRUE(session_.reload());
    ASSERT_EQ(user_.conflictsAsked.size(), 2u);
    EXPECT_NE(user_.conflictsAsked[0].find("2026-12-17"), std::string::npos);
    EXPECT_NE(user_.conflictsAsked[0].find("Yours: 5.00. The server's: 7.00."), std::string::npos)
        << user_.conflictsAsked[0];
    EXPECT_EQ(entriesWith(5004, "2026-12-17", 5), 1);   // kept mine
    EXPECT_EQ(entriesWith(5004, "2026-12-17", 7), 1);   // the other waits, unchanged
    EXPECT_EQ(entriesWith(5001, "2026-12-17", 2.5), 1); // no conflict: it simply went
    EXPECT_NE(user_.status.text, hltest::english("hw_kept_sent")) << "one change still waits";
    EXPECT_EQ(row(5004).mark(), RowMark::Conflict);
    EXPECT_EQ(row(5001).mark(), RowMark::None);
    // "Later" waits on this computer, so the week is not submitted yet; it is asked once a run.
    EXPECT_FALSE(session_.submit());
    EXPECT_EQ(user_.status.text, hltest::english("hw_submit_waiting"));
    ASSERT_TRUE(session_.reload());
    EXPECT_EQ(user_.conflictsAsked.size(), 2u);

    // The next run asks again; taking the server's drops the waiting change.
    Journal* journal = journaled_.journal();
    ASSERT_EQ(journal->contents().calls.size(), 1u);
    JournaledHours again(relayedHours_, hltest::shippedEnglishTexts(), home_.path(), [this] {
        return JournalIdentity{"demo", address_, 1};
    });
    WatchingUser next;
    next.conflictAnswers = {ConflictAnswer::TakeServer};
    WeekSession later(
        SessionDeps{again, settings_, hltest::shippedEnglishTexts(), clock_, timers_, next, next});
    ASSERT_TRUE(later.reload());
    EXPECT_EQ(next.conflictsAsked.size(), 1u);
    EXPECT_TRUE(again.journal()->contents().empty());
    EXPECT_EQ(entriesWith(5004, "2026-12-17", 7), 1);
}

// A call id is not given twice in a run: a conflict settled and a new one about the same entry
// later in the run (the journal empty between them) is asked too, not taken as asked already.
TEST_F(JournaledSession, AConflictAfterASettledOneIsAskedToo) {
    ASSERT_TRUE(session_.reload());
    for (const double theirs : {7.0, 8.0}) {
        SCOPED_TRACE(theirs);
        ASSERT_TRUE(relay_.setDown(true));
        row(5004).input.pages[0].hoursText = "5";
        ASSERT_TRUE(session_.save());
        UpdateHourRequest change;
        change.ID = 9001;
        for (const HourEntry& entry : entriesNow(5004, "2026-12-17")) {
            if (entry.ID == 9001) {
                change.RECORD = entry;
            }
        }
        change.RECORD.UREN = theirs;
        ChangeResult changed;
        ASSERT_EQ(direct_.updateUur(change, changed), CallResult::Ok);
        ASSERT_TRUE(relay_.setDown(false));
        user_.conflictsAsked.clear();
        user_.conflictAnswers = {ConflictAnswer::TakeServer};
        ASSERT_TRUE(session_.reload());
        EXPECT_EQ(user_.conflictsAsked.size(), 1u);
        EXPECT_TRUE(journaled_.journal()->contents().empty());
        EXPECT_EQ(entriesWith(5004, "2026-12-17", theirs), 1);
    }
}

} // namespace
