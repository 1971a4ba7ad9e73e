// The journal against the real demo service, with a relay in front that passes a call on and then
// cuts the connection before the answer (the service has applied it): an insert, an update and a
// delete whose answers were lost are settled after a restart and arrive exactly once; calls made
// while the server was down go once it is back; an entry changed on the server meanwhile is a
// conflict that the user settles either way.
#include "hours/core/JournalSync.h"

#include "support/CuttingRelay.h"
#include "support/DemoService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// This employee id goes into every read of the day and into every sync.
constexpr int kDemoUser = 1;
const std::string kToday = "2026-12-17";

// direct_ talks to the demo service itself, while relayed_ goes through the relay that can cut or
// refuse calls. Reads meant as checks use direct_, so they neither count among the relay's calls
// nor get cut. home_ holds the journal file, which is what survives a restart.
class JournalDemo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(demo_.ok()) << demo_.log();
        ASSERT_TRUE(relay_.ok());
        for (Webservice* service : {&direct_, &relayed_}) {
            service->userName = "demo";
            service->userPassword = "demo";
        }
        direct_.setServer(demo_.address());
        relayed_.setServer("http://127.0.0.1:" + std::to_string(relay_.port()) + "/");
    }

    // This reads one day of the booking's entries through direct_, with ALLEENGESCHREVEN set.
    // Because it skips the relay, it leaves relayedCount untouched, which the lost-answer test
    // counts on.
    std::vector<HourEntry> entriesNow(int booking, const std::string& date) {
        ProjectdataRequest request;
        request.MEDEWERKERID = kDemoUser;
        request.DATUM = date;
        request.DAGEN = 1;
        request.ALLEENGESCHREVEN = 1;
        ProjectdataResult day;
        EXPECT_EQ(direct_.getUrenschrijvenProjectdata(request, day), CallResult::Ok);
        return bookingEntriesOn(day.rows, booking, date);
    }

    // An id not on the server gives a default HourEntry, so a deleted entry reads as the default
    // hours.
    HourEntry entryNow(int booking, int id) {
        for (const HourEntry& entry : entriesNow(booking, kToday)) {
            if (entry.ID == id) {
                return entry;
            }
        }
        return HourEntry();
    }

    // A call of the journal for booking on today, as a save plans it from what it knows.
    JournalCall planned(SaveOpKind kind, int booking, int entryId, double hours,
                        const std::string& remark) {
        // before is the booking's day as the server had it when the call was planned. An Update
        // starts from the server's current record, so only the hours change. Only an Insert
        // carries the remark.
        JournalCall call;
        call.kind = kind;
        call.bookingId = booking;
        call.date = kToday;
        call.entryId = entryId;
        call.before = entriesNow(booking, kToday);
        if (kind == SaveOpKind::Update) {
            call.sent = entryNow(booking, entryId);
        }
        call.sent.RESOURCEID = booking;
        call.sent.DATUM = kToday;
        call.sent.UREN = hours;
        if (kind == SaveOpKind::Insert) {
            call.sent.extraFields = {{"OPMERKING", remark}};
        }
        return call;
    }

    hltest::DemoService demo_;
    // The relay takes demo_'s port, so demo_ has to be declared above it. Likewise, the two
    // WebserviceHours bind to the Webservice members declared before them.
    hltest::CuttingRelay relay_{demo_.port()};
    hltest::TempDir home_;
    Webservice direct_;
    Webservice relayed_;
    WebserviceHours directHours_{direct_};
    WebserviceHours relayedHours_{relayed_};
};

TEST_F(JournalDemo, LostAnswersAreSettledAfterARestartAndNothingArrivesTwice) {
    const struct {
        const char* what;
        SaveOpKind kind;
        int booking;
        int entryId;
        double hours;
    } cases[] = {
        {"insert", SaveOpKind::Insert, 5004, 0, 1.25},
        {"update", SaveOpKind::Update, 5004, 9002, 2.75},
        {"delete", SaveOpKind::Delete, 5001, 9003, 0},
    };
    for (const auto& c : cases) {
        const std::size_t before = entriesNow(c.booking, kToday).size();
        {
            // The journal lives only inside this block. Its end stands for the program dying with
            // the call still in flight.
            Journal journal(home_.path(), "demo", relayed_.host());
            journal.load();
            std::vector<std::uint64_t> ids;
            ASSERT_TRUE(addJournalCalls(
                journal, {planned(c.kind, c.booking, c.entryId, c.hours, "lost answer")}, &ids));
            // The next call is passed on and applied by the service, then its connection is cut
            // before the answer comes back.
            relay_.cutNext(1);
            const JournalSend sent = sendJournalCall(journal, relayedHours_, ids[0]);
            // The relay lives across all cases, so the cut count adds up: &c - cases + 1 is 1 for
            // the insert, 2 for the update and 3 for the delete.
            EXPECT_EQ(relay_.cutCount(), static_cast<std::size_t>(&c - cases + 1)) << c.what;
            EXPECT_TRUE(isUncertain(sent.outcome)) << c.what;
            ASSERT_EQ(journal.contents().calls.size(), 1u) << c.what;
            // A call whose answer was lost stays in the file as Sending, not Queued, so after a
            // restart it is checked rather than simply sent again.
            EXPECT_EQ(journal.contents().calls[0].state, JournalCallState::Sending) << c.what;
        } // the program ends here, as after kill -9: only the file is left
        Journal restarted(home_.path(), "demo", relayed_.host());
        ASSERT_EQ(restarted.load(), JournalLoad::Loaded) << c.what;
        ASSERT_EQ(restarted.contents().calls.size(), 1u) << c.what;
        const std::size_t relayedBefore = relay_.relayedCount();
        // The sync settles the Sending call by one read of the day through the relay. It counts as
        // done, with nothing sent, so the change is not applied a second time.
        const SyncReport report = syncJournal(restarted, relayedHours_, kDemoUser);
        EXPECT_EQ(report.stopped.result, CallResult::Ok) << c.what;
        EXPECT_EQ(report.done, 1u) << c.what;
        EXPECT_EQ(report.sent, 0u) << c.what;
        EXPECT_EQ(relay_.relayedCount(), relayedBefore + 1) << c.what; // one read of the day
        EXPECT_TRUE(restarted.contents().empty()) << c.what;

        const std::vector<HourEntry> now = entriesNow(c.booking, kToday);
        switch (c.kind) {
        case SaveOpKind::Insert: {
            ASSERT_EQ(now.size(), before + 1) << c.what;
            int ours = 0;
            for (const HourEntry& entry : now) {
                // Exactly one entry of 1.25 hours shows the insert arrived once, even though it
                // reached the service before the cut.
                ours += entry.UREN == 1.25 ? 1 : 0;
            }
            EXPECT_EQ(ours, 1);
            break;
        }
        case SaveOpKind::Update:
            EXPECT_EQ(now.size(), before);
            EXPECT_EQ(entryNow(c.booking, c.entryId).UREN, 2.75);
            break;
        case SaveOpKind::Delete:
            EXPECT_EQ(now.size(), before - 1);
            break;
        }
    }
}

TEST_F(JournalDemo, WorkKeptWhileTheServerIsDownGoesOnceItIsBack) {
    Journal journal(home_.path(), "demo", relayed_.host());
    journal.load();
    const std::size_t before = entriesNow(5004, kToday).size();
    // With the relay down, calls fail as offline: nothing reached the service, so the outcome is
    // not uncertain.
    ASSERT_TRUE(relay_.setDown(true));
    std::vector<std::uint64_t> ids;
    // The two inserts are alike on purpose. Both must arrive, and neither may be taken for the
    // other already sent.
    ASSERT_TRUE(addJournalCalls(journal,
                                {planned(SaveOpKind::Insert, 5004, 0, 3, "offline one"),
                                 planned(SaveOpKind::Insert, 5004, 0, 3, "offline one"),
                                 planned(SaveOpKind::Update, 5004, 9001, 4, "")},
                                &ids));
    const JournalSend sent = sendJournalCall(journal, relayedHours_, ids[0]);
    EXPECT_TRUE(isOffline(sent.outcome));
    EXPECT_FALSE(isUncertain(sent.outcome));
    // An offline call goes back to Queued, so a later sync may send it without first reading the
    // day.
    EXPECT_EQ(journal.contents().calls[0].state, JournalCallState::Queued);
    SyncReport report = syncJournal(journal, relayedHours_, kDemoUser);
    EXPECT_TRUE(isOffline(report.stopped));
    EXPECT_EQ(journal.contents().calls.size(), 3u);

    ASSERT_TRUE(relay_.setDown(false));
    report = syncJournal(journal, relayedHours_, kDemoUser);
    EXPECT_EQ(report.stopped.result, CallResult::Ok);
    EXPECT_EQ(report.sent, 3u);
    EXPECT_TRUE(journal.contents().empty());
    // Two like entries were meant, and two arrived; a second sync sends nothing.
    EXPECT_EQ(entriesNow(5004, kToday).size(), before + 2);
    EXPECT_EQ(entryNow(5004, 9001).UREN, 4);
    // The journal is empty, so a second sync neither sends nor settles anything, and the count
    // stays at before + 2.
    report = syncJournal(journal, relayedHours_, kDemoUser);
    EXPECT_EQ(report.sent + report.done, 0u);
    EXPECT_EQ(entriesNow(5004, kToday).size(), before + 2);
}

TEST_F(JournalDemo, AnEntryChangedOnTheServerMeanwhileWaitsForTheUser) {
    Journal journal(home_.path(), "demo", relayed_.host());
    journal.load();
    // The typed day text is stored in the journal as an input next to the calls. It stays there as
    // long as a call for that row waits.
    JournalInput typed;
    typed.bookingId = 5004;
    typed.date = kToday;
    typed.input.dayText = "5";
    JournalContents withInput = journal.contents();
    withInput.inputs.push_back(typed);
    ASSERT_EQ(journal.replace(withInput), JournalWrite::Written);
    std::vector<std::uint64_t> ids;
    ASSERT_TRUE(addJournalCalls(journal,
                                {planned(SaveOpKind::Update, 5004, 9001, 5, ""),
                                 planned(SaveOpKind::Update, 5004, 9002, 6, "")},
                                &ids));
    // Meanwhile both entries change on the server (through the web pages, say).
    for (int id : {9001, 9002}) {
        UpdateHourRequest change;
        change.ID = id;
        change.RECORD = entryNow(5004, id);
        change.RECORD.UREN = 7;
        ChangeResult changed;
        ASSERT_EQ(direct_.updateUur(change, changed), CallResult::Ok);
    }
    // The sync sees both entries differ from what the calls were planned on. It reports two
    // conflicts and sends neither.
    SyncReport report = syncJournal(journal, relayedHours_, kDemoUser);
    EXPECT_EQ(report.stopped.result, CallResult::Ok);
    ASSERT_EQ(report.conflicts.size(), 2u);
    EXPECT_EQ(report.sent, 0u);
    EXPECT_EQ(entryNow(5004, 9001).UREN, 7); // never overwritten without a word
    const JournalConflict& first = report.conflicts[0];
    EXPECT_EQ(first.call.entryId, 9001);
    // The conflict carries the server's entries of the day for the booking, here as many as a
    // fresh read returns.
    EXPECT_EQ(first.server.size(), entriesNow(5004, kToday).size());

    // Keep mine for one, take the server's for the other.
    JournalSend kept = settleConflict(journal, relayedHours_, kDemoUser, ids[0], true);
    EXPECT_EQ(kept.outcome.result, CallResult::Ok);
    EXPECT_EQ(entryNow(5004, 9001).UREN, 5);
    EXPECT_EQ(journal.contents().inputs.size(), 1u); // the row still has a call waiting
    // false takes the server's version: 9002 stays at 7, the call is dropped, and with no call
    // left the journal is empty.
    JournalSend taken = settleConflict(journal, relayedHours_, kDemoUser, ids[1], false);
    EXPECT_EQ(taken.outcome.result, CallResult::Ok);
    EXPECT_EQ(entryNow(5004, 9002).UREN, 7);
    EXPECT_TRUE(journal.contents().empty());
}

} // namespace
