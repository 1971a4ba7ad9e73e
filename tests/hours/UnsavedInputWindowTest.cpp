// The week panel's questions and boxes against the real demo service: a refused save's fault,
// a failed save, unsaved input before a date change or a submission, a failed week state.
#include "HoursWindowFixture.h"
#include "ReadMessageBox.h"
#include "ToolkitWarnings.h"

#include "hours/core/WeekBar.h"
#include "l10n/Translations.h"
#include "support/CuttingRelay.h"
#include "support/ShippedTexts.h"
#include "support/XWindows.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/Textbox.h"

#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

using gui::pixelAt;
using gui::Rgb;

namespace hourstest {
namespace {

// A save the service refuses with a SOAP fault that carries a detail: the detail in an error
// box, the status line on error, and the input kept for the next try.
TEST_F(HoursWindowTest, RefusedSaveShowsTheFaultDetailInABox) {
    open();
    typeInto(row(5003)->dayField, "25"); // the service takes at most 24 hours per entry
    wxString caption;
    wxString message;
    wxTEST_DIALOG(save(), ReadMessageBox(caption, message));
    EXPECT_EQ(caption, "Horalux - Error");
    EXPECT_EQ(message, "An hour entry holds more than 0 and at most 24 hours.");
    EXPECT_EQ(list_->statusKind(), StatusKind::Error);
    ASSERT_TRUE(row(5003));
    EXPECT_EQ(row(5003)->dayField->GetValue(), "25");
    EXPECT_TRUE(entriesOn(5003, "2026-12-17").empty());

    // The real box, once more: while its modal loop runs, find it on the screen, let it paint,
    // keep a picture and press Return with the pointer over it.
    wxImage box;
    int looks = 0;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (const xprobe::XWindow& window : xprobe::allWindows()) {
            if (window.viewable && window.title == "Horalux - Error" && ++looks >= 3) {
                box = gui::grabScreen(wxRect(window.x, window.y, window.width, window.height));
                gui::saveImage("14-fault-detail-box", box);
                wxUIActionSimulator input;
                input.MouseMove(window.x + window.width / 2, window.y + window.height / 2);
                input.Char(WXK_RETURN);
                answer.Stop();
                return;
            }
        }
    });
    answer.Start(200);
    save();
    ASSERT_TRUE(box.IsOk());
    EXPECT_GT(box.GetWidth(), 100);
    EXPECT_EQ(list_->statusKind(), StatusKind::Error);
}

// Mended: a failed save keeps what was typed, and sends only what did not go through.
TEST_F(HoursWindowTest, FailedSaveKeepsTheInputAndDoesNotSendTwice) {
    open();
    typeInto(row(5001)->dayField, "2");
    typeInto(row(5003)->dayField, "4");
    hours_->failAfter_ = 1; // the first change goes through, then the service is gone
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Error);
    EXPECT_EQ(list_->statusText(), hltest::english("e_connection_failed"));
    gui::saveScreenshot("12-failed-save", frame_);
    ASSERT_TRUE(row(5001) && row(5003));
    EXPECT_EQ(row(5001)->dayField->GetValue(), "2");
    EXPECT_EQ(row(5003)->dayField->GetValue(), "4");
    EXPECT_TRUE(view()->hasUnsavedChanges());

    hours_->comeBack();
    hours_->changes_ = 0;
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Ok) << list_->statusText();
    EXPECT_EQ(hours_->changes_, 1); // only the insert that had failed
    EXPECT_EQ(entriesOn(5001, "2026-12-17").size(), 1u);
    auto ontwerp = entriesOn(5003, "2026-12-17");
    ASSERT_EQ(ontwerp.size(), 1u);
    EXPECT_DOUBLE_EQ(ontwerp[0].UREN, 4);
}

// Mended: a date change asks before it drops unsaved input.
TEST_F(HoursWindowTest, DateChangeAsksAboutUnsavedInput) {
    open();
    typeInto(row(5001)->dayField, "5");
    const std::int64_t before = view()->selectedDate();
    wxTEST_DIALOG(gui::clickOn(list_->nextButton()), wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    gui::settle(200);
    EXPECT_EQ(view()->selectedDate(), before);
    EXPECT_EQ(row(5001)->dayField->GetValue(), "5");

    wxTEST_DIALOG(gui::clickOn(list_->nextButton()), wxExpectModal<wxMessageDialog>(wxID_YES));
    gui::waitFor("the next week", [&] { return view()->selectedDate() != before; });
    EXPECT_DOUBLE_EQ(entriesOn(5001, "2026-12-17").at(0).UREN, 5);

    typeInto(row(5001) ? row(5001)->dayField : list_->searchBox(), "1");
    const std::int64_t later = view()->selectedDate();
    if (view()->hasUnsavedChanges()) {
        wxTEST_DIALOG(gui::clickOn(list_->previousButton()),
                      wxExpectModal<wxMessageDialog>(wxID_NO));
        gui::waitFor("back", [&] { return view()->selectedDate() != later; });
    }

    // At midnight the jump waits for unsaved input.
    typeInto(row(5001)->dayField, "6");
    clock_.now_ = localNoon(2026, 12, 18) - 12 * 3600;
    view()->checkDayChange();
    EXPECT_EQ(view()->selectedDate(), before);
    row(5001)->dayField->ChangeValue("5.00");
    ASSERT_FALSE(view()->hasUnsavedChanges());
    view()->checkDayChange();
    EXPECT_EQ(view()->selectedDate(), clock_.now_);
}

// Mended: timers survive a save, a reload and a new week panel.
TEST_F(HoursWindowTest, TimersSurviveReloadsAndPanelSwitches) {
    open();
    clickRow(5001, -81, row(5001)->height() - 12);
    ASSERT_TRUE(timers_.running(5001));
    typeInto(row(5003)->dayField, "1");
    save();
    ASSERT_TRUE(row(5001));
    EXPECT_TRUE(view()->rowTimerRunning(*row(5001)));
    close();
    open();
    EXPECT_TRUE(view()->rowTimerRunning(*row(5001)));
    EXPECT_EQ(view()->runningTimers(), 1);
    gui::saveScreenshot("13-timer-after-switch", frame_);
}

// Mended: a changed choice with text values is saved.
TEST_F(HoursWindowTest, ChangedTextChoiceIsSaved) {
    clock_.now_ = localNoon(2026, 12, 14); // entry 9007 on Kassasysteem, FASE INST
    open();
    ProjectRow* kassa = row(5007);
    ASSERT_TRUE(kassa);
    clickRow(5007, -14, kassa->height() - 12);
    ASSERT_EQ(kassa->state, RowState::Editing);
    wxChoice* fase = kassa->editors[0].controls[1].choice;
    ASSERT_TRUE(fase);
    EXPECT_EQ(fase->GetStringSelection(), "Installatie");
    fase->SetSelection(2);
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Ok);
    auto entries = entriesOn(5007, "2026-12-14");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(extraValue(entries[0], "FASE"), "NZ");
}

// Answers a question box after checking which question it is; the question about unsaved hours
// must have Save as its default button (Enter saves) and name its third button.
class AnswerQuestion : public wxExpectModalBase<wxMessageDialog, AnswerQuestion> {
public:
    AnswerQuestion(const char* key, int answer, const char* third = nullptr)
        : key_(key), answer_(answer), third_(third) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override {
        EXPECT_EQ(box->GetMessage().utf8_string(), hltest::english(key_));
        if (third_) {
            EXPECT_EQ(box->GetYesLabel().utf8_string(), hltest::english("save"));
            EXPECT_EQ(box->GetNoLabel().utf8_string(), hltest::english("discard"));
            EXPECT_EQ(box->GetCancelLabel().utf8_string(), hltest::english(third_));
            EXPECT_EQ(box->GetMessageDialogStyle() & (wxNO_DEFAULT | wxCANCEL_DEFAULT), 0)
                << "Save is the default";
        }
        return answer_;
    }

private:
    const char* key_;
    int answer_;
    const char* third_;
};

// Mended: hours typed but not saved are never dropped by a submission. A save before leaves its
// line; ticking "submit week" asks about the typed hours first: Cancel leaves the box unticked and
// the hours in their field, Save saves them and then the week is submitted, and the status line
// no longer says what the earlier save did.
TEST_F(HoursWindowTest, SubmittingAsksAboutUnsavedHoursFirst) {
    open();
    typeInto(row(5001)->dayField, "7");
    save();
    ASSERT_EQ(list_->statusKind(), StatusKind::Ok);
    typeInto(row(5003)->dayField, "4");
    wxTEST_DIALOG(
        {
            gui::clickOn(list_->submitBox());
            gui::waitFor("the box unticked", [&] { return !list_->submitBox()->GetValue(); });
        },
        AnswerQuestion("q_unsaved_submit", wxID_CANCEL, "cancel"));
    EXPECT_EQ(view()->weekState(), WeekState::Open);
    ASSERT_TRUE(row(5003) && row(5003)->dayField);
    EXPECT_EQ(row(5003)->dayField->GetValue(), "4");
    EXPECT_TRUE(entriesOn(5003, "2026-12-17").empty());

    wxTEST_DIALOG(submitWeek(), AnswerQuestion("q_unsaved_submit", wxID_YES, "cancel"),
                  AnswerQuestion("q_submit_week_sure", wxID_YES));
    gui::saveScreenshot("19-saved-and-submitted", frame_);
    auto entries = entriesOn(5003, "2026-12-17");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_DOUBLE_EQ(entries[0].UREN, 4);
    EXPECT_TRUE(list_->submitBox()->GetValue());
    EXPECT_EQ(list_->statusLabel()->GetLabel(), hltest::english("submitted_lc"));
    EXPECT_EQ(list_->statusKind(), StatusKind::None) << list_->statusText();
    ASSERT_TRUE(row(5003) && row(5003)->dayField);
    EXPECT_EQ(row(5003)->dayField->GetValue(), "4.00");
}

// Mended: Discard before a submission drops the typed hours on purpose: nothing of them is sent,
// the week is submitted after its confirmation, and the field shows what the service holds.
TEST_F(HoursWindowTest, DiscardBeforeTheSubmissionSendsNothingOfTheTypedHours) {
    open();
    typeInto(row(5003)->dayField, "4");
    wxTEST_DIALOG(submitWeek(), AnswerQuestion("q_unsaved_submit", wxID_NO, "cancel"),
                  AnswerQuestion("q_submit_week_sure", wxID_YES));
    EXPECT_TRUE(entriesOn(5003, "2026-12-17").empty());
    EXPECT_TRUE(list_->submitBox()->GetValue());
    ASSERT_TRUE(row(5003) && row(5003)->dayField);
    EXPECT_EQ(row(5003)->dayField->GetValue(), "0.00");
    EXPECT_FALSE(view()->hasUnsavedChanges());
}

// Mended: a save the service refuses submits nothing; the typed hours stay.
TEST_F(HoursWindowTest, AFailedSaveBeforeTheSubmissionSubmitsNothing) {
    open();
    typeInto(row(5003)->dayField, "3");
    hours_->failAfter_ = 0;
    wxTEST_DIALOG(
        {
            gui::clickOn(list_->submitBox());
            gui::waitFor("the box unticked", [&] { return !list_->submitBox()->GetValue(); });
        },
        AnswerQuestion("q_unsaved_submit", wxID_YES, "cancel"));
    hours_->comeBack();
    EXPECT_EQ(list_->statusKind(), StatusKind::Error);
    EXPECT_EQ(list_->statusText(), hltest::english("e_connection_failed"));
    EXPECT_EQ(view()->weekState(), WeekState::Open);
    ASSERT_TRUE(row(5003) && row(5003)->dayField);
    EXPECT_EQ(row(5003)->dayField->GetValue(), "3");
}

// Mended: answering Save when the date changes keeps the save's outcome on the status line.
TEST_F(HoursWindowTest, SaveBeforeADateChangeKeepsItsOutcomeInView) {
    open();
    typeInto(row(5003)->dayField, "2");
    const std::int64_t before = view()->selectedDate();
    wxTEST_DIALOG(gui::clickOn(list_->nextButton()),
                  AnswerQuestion("q_unsaved_hours", wxID_YES, "stay"));
    gui::waitFor("the next week", [&] { return view()->selectedDate() != before; });
    EXPECT_EQ(list_->statusKind(), StatusKind::Ok);
    EXPECT_EQ(list_->statusText(), hltest::english("saved"));
    EXPECT_EQ(entriesOn(5003, "2026-12-17").size(), 1u);
    gui::saveScreenshot("20-saved-on-the-way", frame_);
}

// Mended: when the week state cannot be read, the week before's remark does not come back.
TEST_F(HoursWindowTest, AFailedWeekStateShowsItsFailureNotTheOldRemark) {
    open();
    for (WeekState state : {WeekState::Submitted, WeekState::Approved, WeekState::Disapproved}) {
        gui::clickOn(list_->previousButton());
        gui::waitFor("the week before", [&] { return view()->weekState() == state; });
    }
    ASSERT_EQ(list_->statusKind(), StatusKind::Warning);
    hours_->vanish();
    gui::clickOn(list_->nextButton());
    gui::waitFor("the failure", [&] { return list_->statusKind() == StatusKind::Error; });
    EXPECT_EQ(list_->statusText(), hltest::english("e_connection_failed"));
    EXPECT_TRUE(view()->session().weekRemark().empty());
    hours_->comeBack();
    gui::clickOn(list_->nextButton());
    gui::waitFor("the submitted week", [&] { return view()->weekState() == WeekState::Submitted; });
    EXPECT_EQ(list_->statusKind(), StatusKind::None) << list_->statusText();
}

} // namespace
} // namespace hourstest
