// The week session against a service kept in memory and a user who answers from a script: the
// calls a reload, a save and a submission make, what the rows and the status line show after
// them, and the questions asked before typed hours could be lost.
#include "WeekSessionFixture.h"

using namespace weeksession;

namespace {

TEST_F(WeekSessionTest, ReloadMakesTheThreeCallsAndShowsTheDay) {
    // The session is built here, not by open(), so the reload's calls stay in the log.
    session_ = std::make_unique<WeekSession>(SessionDeps{
        service_, settings_, hltest::shippedEnglishTexts(), clock_, timers_, user_, user_});
    ASSERT_TRUE(session_->reload());
    // The week state is asked for the selected Thursday. The project data are asked from
    // 2026-12-10 for 8 days, so from a week before through the selected day, with 1 while the
    // search is supported. The search names the selected day.
    EXPECT_EQ(service_.log, (std::vector<std::string>{
                                "getWeekstatus 2026-12-17",
                                "getUrenschrijvenProjectdata 2026-12-10 8 1",
                                "searchUrenschrijvenProjectdata 2026-12-17",
                            }));
    // 8 + 2 + 1.5 from the three entries on kDay; Support's Tuesday entry is not counted.
    EXPECT_DOUBLE_EQ(session_->dayTotal(), 11.5);
    EXPECT_EQ(row(5001).input.dayText, "8.00");
    // The page with entry id 0, labelled "+", is for a new entry beside the existing one.
    EXPECT_EQ(row(5001).record.pageEntryIds, (std::vector<int>{9001, 0}));
    EXPECT_EQ(row(5001).pageLabels, (std::vector<std::string>{"1", "+"}));
    EXPECT_EQ(row(5002).entryCount, 2);
    EXPECT_EQ(row(5002).input.dayText, "3.50");
    EXPECT_EQ(row(5003).entryCount, 1) << "the day has none, but an open week gets a page +";
    EXPECT_EQ(row(5003).input.dayText, "");
    EXPECT_FALSE(session_->hasUnsavedChanges());
    // The fixed clock stands at noon on kDay, so the selected date is today.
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
    // Status "R" reads as a submitted week.
    service_.weekStatus = "R";
    open();
    EXPECT_EQ(session_->weekState(), WeekState::Submitted);
    // The row has no "+" page, only its existing entry.
    EXPECT_EQ(row(5001).record.pageEntryIds, (std::vector<int>{9001}));
    row(5001).input.dayText = "6";
    // Input typed into a locked week does not count as unsaved.
    EXPECT_FALSE(session_->hasUnsavedChanges());
    EXPECT_FALSE(session_->submit());
    EXPECT_FALSE(session_->startTimer(row(5001)));
    EXPECT_TRUE(service_.log.empty());
}

// What a save sends for the input typed, and what the service then holds.
TEST_F(WeekSessionTest, SaveSendsInsertsUpdatesAndDeletes) {
    // Each case has a name, a function that types the input, the save's calls in order, and the
    // hours the service then holds for that booking on kDay.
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
             // pages[0] and pages[1] hold entries 9002 and 9003, and pages[2] is the "+" page. So
             // the held total becomes 2.25 + 1 = 3.25.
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
        // Each case starts again from the seeded entries: clear them, reseed, and open a fresh
        // session.
        service_.entries.clear();
        SetUp();
        open();
        c.type(*this);
        ASSERT_TRUE(session_->save());
        // A good save ends with a reload, whose three calls are the log's last three; the calls
        // before them are the save's own.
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
    // A single warning is shown as the status text itself.
    service_.warnings[5001] = {"Meer dan 8 uur op een dag"};
    row(5001).input.dayText = "9";
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(user_.status.kind, StatusKind::Warning);
    EXPECT_EQ(user_.status.text, "Meer dan 8 uur op een dag");

    // Warnings from several rows of one save are shown as the "multiple_warnings" text. All of
    // them appear in the tooltip, in row order.
    service_.warnings[5003] = {"Geen budget", "Week bijna vol"};
    row(5001).input.dayText = "7";
    row(5003).input.dayText = "1";
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(user_.status.text, hltest::english("multiple_warnings"));
    EXPECT_EQ(user_.tooltip, (std::vector<std::string>{"Meer dan 8 uur op een dag", "Geen budget",
                                                       "Week bijna vol"}));

    service_.resetLog();
    // failFrom 1 with ServiceError and a faultcode set makes the first call come back as a SOAP
    // fault. The message box shows the fault's fourth value.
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
    // The third call fails. Saves go in row order, so the update of 5001 and the insert on 5002's
    // "+" page go through, and the insert for 5003 is refused.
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
    // The second save sends only the refused insert and then reloads; 5002 now holds 3.5 + 0.5 =
    // 4.
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(service_.log.front(), "insertUur 5003 2026-12-17 2.00");
    EXPECT_EQ(service_.log.size(), 4u) << "one insert and the reload";
    EXPECT_DOUBLE_EQ(service_.hoursOn(5001, kDay), 6);
    EXPECT_DOUBLE_EQ(service_.hoursOn(5002, kDay), 4);
    EXPECT_DOUBLE_EQ(service_.hoursOn(5003, kDay), 2);
}

// Records each call before it goes and after it comes back, with the operation kind and the result
// as numbers and the count of warnings.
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
    // The second call fails. So the watcher sees 5001's call come back with its one warning, and
    // 5003's call come back with another result and no warnings.
    service_.failFrom = 2;
    EXPECT_FALSE(session_->save());
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"send 5001 1", "sent 5001 0 1", "send 5003 2",
                                                      "sent 5003 1 0"}));
}

// Submitting with typed hours that are not saved: the user is asked first.
TEST_F(WeekSessionTest, SubmittingWithUnsavedInputAsksFirst) {
    // Each case gives the answer to the unsaved question, whether the save fails, whether the week
    // ends submitted, and what 5003 then holds on kDay.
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
        // Resets what earlier cases changed: a submitted status and a failure count. The fresh
        // ScriptedUser below clears the answers, the questions and the status.
        service_.weekStatus = "";
        service_.failFrom = 0;
        SetUp();
        user_ = ScriptedUser();
        open();
        // A "saved" status line is put in place first, so a good submission can be seen to clear
        // it.
        user_.status = StatusReport{true, StatusKind::Ok, hltest::english("saved"), {}, false, {}};
        row(5003).input.dayText = "4";
        user_.answers = {c.answer};
        // With failFrom 1, the save's insert, which is the first call, fails.
        service_.failFrom = c.saveFails ? 1 : 0;
        EXPECT_EQ(session_->submit(), c.submitted);
        EXPECT_EQ(user_.asked, (std::vector<UnsavedCase>{UnsavedCase::Submit}));
        EXPECT_DOUBLE_EQ(service_.hoursOn(5003, kDay), c.heldAfter);
        // The service's status becomes "R" only through setWeekstatus, so it shows whether the
        // submission was sent.
        EXPECT_EQ(service_.weekStatus == "R", c.submitted);
        if (c.submitted) {
            EXPECT_EQ(session_->weekState(), WeekState::Submitted);
            EXPECT_EQ(user_.status.kind, StatusKind::None) << "no stale outcome";
        } else if (c.answer == UnsavedAnswer::Stay) {
            EXPECT_TRUE(service_.log.empty());
            EXPECT_EQ(row(5003).input.dayText, "4");
        } else {
            // A failed save keeps the typed hours and reports an error.
            EXPECT_EQ(user_.status.kind, StatusKind::Error);
            EXPECT_EQ(row(5003).input.dayText, "4");
        }
    }
}

TEST_F(WeekSessionTest, SubmissionRefusedOrFailedLeavesTheWeekOpen) {
    open();
    // Declining the confirmation sends nothing. With nothing unsaved, the unsaved question is not
    // asked either.
    user_.confirm = false;
    EXPECT_FALSE(session_->submit());
    EXPECT_TRUE(user_.asked.empty()) << "nothing unsaved: no question before the confirmation";
    EXPECT_TRUE(service_.log.empty());

    user_.confirm = true;
    // Here the submission itself fails: one setWeekstatus call, an error, and the week still open.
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
        // selectedDate counts seconds, so moving 7 days adds 7 × 86400.
        EXPECT_EQ(session_->changeDate(7), c.moved ? DateMove::Moved : DateMove::Stayed);
        EXPECT_EQ(session_->selectedDate(), c.moved ? before + 7 * 86400 : before);
        EXPECT_EQ(user_.status.kind, c.status);
        // Only the Save answer sends the typed 4 hours for 5003.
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
    // The loop's last case answered Stay, so 5003's typed 4 hours are still unsaved and go along
    // with this save.
    user_.answers = {UnsavedAnswer::Save};
    EXPECT_EQ(session_->changeDate(-7), DateMove::Moved);
    EXPECT_EQ(user_.status.text, "Meer dan 8 uur op een dag");
}

TEST_F(WeekSessionTest, RunningTimersRefuseADateChangeAndAddTheirTime) {
    open();
    ASSERT_TRUE(session_->startTimer(row(5001)));
    // A timer already running on a row cannot be started again.
    EXPECT_FALSE(session_->startTimer(row(5001)));
    EXPECT_EQ(session_->runningTimers(), 1);
    // A running timer blocks any date change and puts up a warning.
    EXPECT_EQ(session_->changeDate(1), DateMove::TimersRun);
    EXPECT_EQ(user_.status.kind, StatusKind::Warning);
    clock_.ms_ += 90 * 60 * 1000; // an hour and a half
    session_->addTimerTime(row(5001));
    // 8 + 1.5 gives 9.50 in the day field, and adding the time stops the timer.
    EXPECT_EQ(row(5001).input.dayText, "9.50");
    EXPECT_EQ(session_->runningTimers(), 0);
    // Several entries on the day: the time goes to the last page.
    ASSERT_TRUE(session_->startTimer(row(5002)));
    clock_.ms_ += 30 * 60 * 1000;
    session_->addTimerTime(row(5002));
    // The 30 minutes become 0.50 on the last page, the "+" page, not on an existing entry.
    EXPECT_EQ(row(5002).input.pages.back().hoursText, "0.50");
    EXPECT_TRUE(session_->hasUnsavedChanges());
}

TEST_F(WeekSessionTest, TheStatusLineNeverShowsAStaleOutcome) {
    // A week sent back names its remark; the next week (and a failed reload) does not.
    service_.weekStatus = "W";
    service_.weekRemark = "Te veel uren op maandag";
    open();
    // The remark is shown through the "hw_week_sent_back" text.
    EXPECT_EQ(session_->weekRemark(),
              hltest::english("hw_week_sent_back", "Te veel uren op maandag"));
    EXPECT_EQ(user_.status.kind, StatusKind::Warning);
    EXPECT_EQ(user_.tooltip.size(), 1u);

    service_.failFrom = 1;
    // A failing reload empties the rows as well as the remark.
    session_->reload();
    EXPECT_TRUE(session_->weekRemark().empty()) << "a failed week state clears the old remark";
    EXPECT_EQ(user_.status.kind, StatusKind::Error);
    EXPECT_TRUE(session_->rows().empty());

    service_.failFrom = 0;
    service_.weekStatus = "";
    service_.weekRemark = "";
    // A good reload of an open week with no remark leaves no status and no tooltip.
    session_->reload();
    EXPECT_EQ(user_.status.kind, StatusKind::None) << "a reload says what is true now";
    EXPECT_TRUE(user_.tooltip.empty());

    // After a save the reload keeps its outcome; a date change then says nothing of it.
    row(5003).input.dayText = "1";
    ASSERT_TRUE(session_->save());
    EXPECT_EQ(user_.status.text, hltest::english("saved"));
    // Moving the date clears the save's outcome from the status line.
    EXPECT_EQ(session_->changeDate(1), DateMove::Moved);
    EXPECT_EQ(user_.status.kind, StatusKind::None);
}

TEST_F(WeekSessionTest, MidnightWaitsForUnsavedInput) {
    open();
    row(5001).input.dayText = "6";
    // Noon of 18 December minus 12 hours is the midnight that starts that day.
    clock_.now_ = localNoon(2026, 12, 18) - 12 * 3600; // 00:00
    // The typed 6 differs from the loaded 8.00, so the selected day does not move.
    EXPECT_FALSE(session_->checkMidnight());
    EXPECT_EQ(session_->selectedDateText(), kDay);
    // Typing back the loaded text leaves nothing unsaved, so the next check moves to the new day.
    row(5001).input.dayText = "8.00";
    clock_.now_ += 30;
    EXPECT_TRUE(session_->checkMidnight());
    EXPECT_EQ(session_->selectedDateText(), "2026-12-18");
    EXPECT_FALSE(session_->checkMidnight()) << "once per night";
}

} // namespace
