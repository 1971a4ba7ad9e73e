// The week session with the journal on this computer in front of its service: typed input kept
// and brought back, conflicts on their rows, and "Copy last week".
#include "WeekSessionFixture.h"

using namespace weeksession;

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
