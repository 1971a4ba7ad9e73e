// The week panel and its project list against the real demo service, driven with real input.
#include "HoursWindowFixture.h"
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

const Rgb kOrange{255, 153, 51};
const Rgb kBar{249, 249, 249};
const Rgb kTimerFill{255, 188, 92};

TEST_F(HoursWindowTest, DayFieldIsSavedAndShownAfterTheReload) {
    open();
    gui::saveScreenshot("01-opened", frame_);
    EXPECT_EQ(view()->currentTab(), ListTab::Recent);
    EXPECT_EQ(view()->weekState(), WeekState::Open);
    EXPECT_DOUBLE_EQ(view()->dayTotal(), 7.0);
    EXPECT_EQ(frame_->shownTitle(), "Horalux Desktop - demo");
    ASSERT_TRUE(row(5001) && row(5001)->dayField);
    EXPECT_EQ(row(5001)->dayField->GetValue(), "1.50");
    EXPECT_EQ(row(5004)->entryCount, 2);
    EXPECT_FALSE(row(5004)->dayField->IsEnabled());

    // One entry on the day: the day field updates it. No entry on the day: a new one.
    typeInto(row(5001)->dayField, "2:30");
    typeInto(row(5003)->dayField, "3");
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Ok) << list_->statusText();
    EXPECT_EQ(list_->statusText(), hltest::english("saved"));
    gui::saveScreenshot("02-saved", frame_);
    ASSERT_TRUE(row(5001));
    EXPECT_EQ(row(5001)->dayField->GetValue(), "2.50");
    EXPECT_EQ(row(5003)->dayField->GetValue(), "3.00");
    EXPECT_DOUBLE_EQ(view()->dayTotal(), 7.0 - 1.5 + 2.5 + 3.0);
    auto algemeen = entriesOn(5001, "2026-12-17");
    ASSERT_EQ(algemeen.size(), 1u);
    EXPECT_DOUBLE_EQ(algemeen[0].UREN, 2.5);
    EXPECT_EQ(extraValue(algemeen[0], "OPMERKING"), "Teamoverleg");
    auto ontwerp = entriesOn(5003, "2026-12-17");
    ASSERT_EQ(ontwerp.size(), 1u);
    EXPECT_DOUBLE_EQ(ontwerp[0].UREN, 3);

    // Clearing the day field of a project with one entry deletes it.
    typeInto(row(5003)->dayField, "0");
    save();
    EXPECT_TRUE(entriesOn(5003, "2026-12-17").empty());
}

TEST_F(HoursWindowTest, EntryEditorPagesFieldKindsUpdateDeleteAndNewEntry) {
    open();
    ProjectRow* backend = row(5004);
    ASSERT_TRUE(backend);
    // Entries 9001, 9002 and the page "+"; the pages are made when the editor first opens.
    ASSERT_EQ(backend->record.pageEntryIds.size(), 3u);
    EXPECT_TRUE(backend->editors.empty());
    clickRow(5004, -14, backend->height() - 12); // the edit icon
    ASSERT_EQ(backend->state, RowState::Editing);
    ASSERT_EQ(backend->editors.size(), 3u);
    gui::saveScreenshot("03-editor", frame_);
    ASSERT_TRUE(backend->editor && backend->editor->visible());
    // Page 1: hours, KM int(4), KOSTEN float(5,2), ACTIVITEIT choice, remark.
    EntryEditor& first = backend->editors[0];
    ASSERT_EQ(first.controls.size(), 5u);
    EXPECT_EQ(first.controls[0].text->GetValue(), "3.50");
    EXPECT_EQ(first.controls[1].text->GetValue(), "12");
    EXPECT_EQ(first.controls[2].text->GetValue(), "4.50");
    ASSERT_TRUE(first.controls[3].choice);
    EXPECT_EQ(first.controls[3].choice->GetStringSelection(), "Bouw");
    EXPECT_TRUE(first.controls[4].text->IsMultiLine());
    EXPECT_TRUE(first.page->IsShown());
    EXPECT_EQ(backend->editor->height(), 90 + 23); // three fields besides the remark

    // Update page 1: KM takes at most four characters (int(4)), the letter is dropped.
    typeInto(first.controls[1].text, "9x87");
    // Page 2 (entry 9002): cleared hours delete it.
    backend->editor->selectTab(backend->editor->tabs()[1].get());
    gui::pump();
    typeInto(backend->editors[1].controls[0].text, "0");
    // Page "+": a new entry with a choice.
    backend->editor->selectTab(backend->editor->tabs()[2].get());
    gui::pump();
    EntryEditor& plus = backend->editors[2];
    typeInto(plus.controls[0].text, "1,25");
    plus.controls[3].choice->SetSelection(2);
    gui::saveScreenshot("04-editor-plus", frame_);
    save();
    EXPECT_NE(list_->statusKind(), StatusKind::Error) << list_->statusText();
    auto entries = entriesOn(5004, "2026-12-17");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].ID, 9001);
    EXPECT_EQ(extraValue(entries[0], "KM"), "987");
    EXPECT_EQ(extraValue(entries[0], "OPMERKING"), "Review van de API\nen de tests");
    EXPECT_DOUBLE_EQ(entries[1].UREN, 1.25);
    EXPECT_EQ(extraValue(entries[1], "ACTIVITEIT"), "3");
    // The editor of the row being edited opens again after the reload (it has two pages).
    ASSERT_TRUE(row(5004));
    EXPECT_EQ(row(5004)->state, RowState::Editing);
}

// Two quick clicks on the edit icon are two clicks, though the toolkit makes the second press a
// double click: the editor opens and closes again.
TEST_F(HoursWindowTest, TwoQuickClicksOnTheEditIconOpenAndCloseTheEditor) {
    open();
    ProjectRow* backend = row(5004);
    ASSERT_TRUE(backend);
    gui::moveMouseTo(view()->listArea(), rowPoint(5004, -14, backend->height() - 12));
    wxUIActionSimulator().MouseDblClick();
    ASSERT_TRUE(gui::waitFor("the editor made", [&] { return backend->editor != nullptr; }));
    EXPECT_TRUE(gui::waitFor("the editor closed again",
                             [&] { return backend->state == RowState::Summary; }));
    EXPECT_EQ(backend->editors.size(), 3u);
}

TEST_F(HoursWindowTest, LockedWeekAndSubmission) {
    open();
    gui::clickOn(list_->previousButton());
    gui::waitFor("the week before", [&] { return view()->weekState() == WeekState::Submitted; });
    gui::saveScreenshot("05-locked-week", frame_);
    EXPECT_FALSE(list_->saveButton()->IsEnabled());
    EXPECT_TRUE(list_->submitBox()->GetValue());
    EXPECT_FALSE(list_->submitBox()->IsEnabled());
    EXPECT_EQ(list_->statusLabel()->GetLabel(), hltest::english("submitted_lc"));
    ProjectRow* algemeen = row(5001); // 8 hours on that Monday? not the selected day
    for (const auto& r : view()->rows()) {
        if (r->dayField) {
            EXPECT_FALSE(r->dayField->IsEnabled());
        }
        for (int id : r->record.pageEntryIds) {
            EXPECT_NE(id, 0) << "a page \"+\" in a locked week";
        }
    }
    (void)algemeen;
    // Monday: one entry on Algemeen, and no "+" page in a locked week. Nothing is unsaved, so
    // leaving the day asks nothing.
    view()->shiftDate(-3);
    ASSERT_TRUE(row(5001) && row(5001)->dayField);
    EXPECT_EQ(row(5001)->dayField->GetValue(), "8.00");
    EXPECT_EQ(row(5001)->entryCount, 1);
    EXPECT_FALSE(view()->hasUnsavedChanges());
    view()->shiftDate(3);

    // Back to the open week and submit it after the confirmation.
    gui::clickOn(list_->nextButton());
    gui::waitFor("this week", [&] { return view()->weekState() == WeekState::Open; });
    EXPECT_TRUE(list_->saveButton()->IsEnabled());
    EXPECT_FALSE(list_->submitBox()->GetValue());
    wxTEST_DIALOG(submitWeek(), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_TRUE(list_->submitBox()->GetValue());
    EXPECT_FALSE(list_->submitBox()->IsEnabled());
    EXPECT_FALSE(list_->saveButton()->IsEnabled());
    gui::saveScreenshot("06-submitted", frame_);
}

TEST_F(HoursWindowTest, RefusedSubmissionUnchecksTheBox) {
    open();
    wxTEST_DIALOG(
        {
            gui::clickOn(list_->submitBox());
            gui::waitFor("the box unchecked", [&] { return !list_->submitBox()->GetValue(); });
        },
        wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(view()->weekState(), WeekState::Open);
}

TEST_F(HoursWindowTest, WarningsInTheStatusLineAndToolTip) {
    open();
    // 19 hours on Algemeen make the day 24.5 hours: one warning.
    typeInto(row(5001)->dayField, "19");
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning);
    EXPECT_NE(list_->statusText().find("24"), std::string::npos) << list_->statusText();
    gui::saveScreenshot("07-one-warning", frame_);
    // Support (5006) is at 38 of its 40 hours and needs a ticket: 3 hours give two warnings.
    ASSERT_TRUE(row(5006));
    typeInto(row(5006)->dayField, "3");
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning);
    EXPECT_EQ(list_->statusText(), hltest::english("multiple_warnings"));
    EXPECT_NE(list_->statusTip().find("\r\n"), std::string::npos) << list_->statusTip();
    gui::saveScreenshot("08-two-warnings", frame_);
    // A save without warnings takes the old warnings' tip away with their status line.
    typeInto(row(5001)->dayField, "1");
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Ok) << list_->statusText();
    EXPECT_EQ(list_->statusTip(), "");
    EXPECT_FALSE(list_->GetToolTip());
}

TEST_F(HoursWindowTest, AWeekSentBackNamesTheRemarkUntilTheDateMovesOn) {
    open();
    // No tip of its own before anything was said: the panel would show an empty one.
    EXPECT_FALSE(list_->GetToolTip());
    const WeekState before[] = {WeekState::Submitted, WeekState::Approved, WeekState::Disapproved};
    for (WeekState state : before) {
        gui::clickOn(list_->previousButton());
        gui::waitFor("the week before", [&] { return view()->weekState() == state; });
    }
    gui::saveScreenshot("14-sent-back", frame_);
    EXPECT_EQ(list_->statusLabel()->GetLabel(), hltest::english("disapproved_lc"));
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning);
    const std::string remark = "Sent back: Reistijd ontbreekt, graag aanvullen";
    EXPECT_EQ(list_->statusText(), remark);
    EXPECT_EQ(list_->statusTip(), remark);

    // The tip is the bottom bar's: the pointer resting on the date line shows none, and on the
    // status line it shows the remark, clear of the date line.
    const wxPoint panel = list_->GetScreenPosition();
    const wxRect dateLine(panel.x, panel.y + 24, 210, 16);
    auto tipWindows = [] {
        std::vector<xprobe::XWindow> tips;
        for (const xprobe::XWindow& window : xprobe::allWindows()) {
            if (window.viewable && window.overrideRedirect && window.width > 20) {
                tips.push_back(window);
            }
        }
        return tips;
    };
    wxUIActionSimulator input;
    for (int step = 0; step < 3; ++step) { // rests there, moving a pixel as a hand does
        input.MouseMove(dateLine.x + 100 + step, dateLine.y + 8);
        gui::settle(300);
    }
    gui::settle(1200);
    EXPECT_FALSE(list_->GetToolTip());
    EXPECT_TRUE(tipWindows().empty());
    const wxRect bar = list_->statusTipArea();
    for (int step = 0; step < 3; ++step) {
        input.MouseMove(panel.x + 40 + step, panel.y + bar.y + 10);
        gui::settle(300);
    }
    ASSERT_TRUE(list_->GetToolTip());
    EXPECT_EQ(list_->GetToolTip()->GetTip().utf8_string(), remark);
    std::vector<xprobe::XWindow> tips;
    EXPECT_TRUE(gui::waitFor("the remark's tip", [&] {
        tips = tipWindows();
        return !tips.empty();
    }));
    gui::saveScreenshot("14-sent-back-tip");
    for (const xprobe::XWindow& tip : tips) {
        EXPECT_FALSE(dateLine.Intersects(wxRect(tip.x, tip.y, tip.width, tip.height)))
            << "tip at " << tip.x << "," << tip.y << " " << tip.width << "x" << tip.height;
    }

    gui::clickOn(list_->nextButton());
    gui::waitFor("the approved week", [&] { return view()->weekState() == WeekState::Approved; });
    EXPECT_EQ(list_->statusKind(), StatusKind::None);
    EXPECT_EQ(list_->statusText(), "");
    EXPECT_EQ(list_->statusTip(), "");
    EXPECT_FALSE(list_->GetToolTip());
}

TEST_F(HoursWindowTest, SearchShowsResultsUntilTheNextReload) {
    open();
    typeInto(list_->searchBox(), "fase 2");
    gui::pressKey(list_->searchBox(), WXK_RETURN);
    gui::waitFor("the results", [&] { return view()->currentTab() == ListTab::Results; });
    EXPECT_EQ(view()->countText(), hltest::english("rt_project_found", "1"));
    ASSERT_TRUE(row(5008));
    EXPECT_TRUE(row(5008)->matched);
    gui::saveScreenshot("09-results", frame_);
    // A click on the found row (collapsed, no widgets yet) opens it with an empty day field.
    clickRow(5008, 40, 10);
    EXPECT_EQ(row(5008)->state, RowState::Summary);
    ASSERT_TRUE(row(5008)->dayField);
    typeInto(row(5008)->dayField, "1");
    save();
    EXPECT_EQ(view()->currentTab(), ListTab::Recent);
    for (const auto& r : view()->rows()) {
        EXPECT_FALSE(r->matched);
    }
    EXPECT_EQ(entriesOn(5008, "2026-12-17").size(), 1u);
    // The Results tab is not drawn any more: its place on the tab bar is white.
    const wxImage shot = gui::grabClientArea(view());
    EXPECT_EQ(pixelAt(shot, 3 + 2 * 62 + 30, 12), (Rgb{255, 255, 255}));
}

TEST_F(HoursWindowTest, TimersAddTheirTimeAndRefuseADateChange) {
    open();
    ProjectRow* algemeen = row(5001);
    ASSERT_TRUE(algemeen);
    clickRow(5001, -81, algemeen->height() - 12); // the clock icon
    ASSERT_TRUE(timers_.running(5001));
    clock_.ms_ += (1 * 3600 + 20 * 60 + 30) * 1000ull;
    view()->updateLayout();
    list_->repaintOwner(false);
    gui::settle(200);
    gui::saveScreenshot("10-timer", frame_);
    {
        const wxImage shot = gui::grabClientArea(view()->listArea());
        const wxPoint at = rowPoint(5001, 0, 0);
        EXPECT_EQ(pixelAt(shot, at.x + 10, at.y + 10), kTimerFill);
    }
    clickRow(5004, -81, row(5004)->height() - 12);
    ASSERT_EQ(view()->runningTimers(), 2);
    gui::clickOn(list_->nextButton());
    gui::settle(200);
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning);
    EXPECT_EQ(list_->statusText(), hltest::english("w_active_timers", "2"));
    EXPECT_EQ(view()->weekState(), WeekState::Open);

    // The add button of the first timer puts 1.34 hours into its day field.
    const int boxWidth = 140; // BoxMain.png
    const int h = row(5001)->height();
    const int left = listWidth() - boxWidth - 93;
    clickRow(5001, left + 60, h - 22 - 20 + 8);
    EXPECT_FALSE(timers_.running(5001));
    EXPECT_EQ(row(5001)->dayField->GetValue(), "2.84");
    // The cancel button drops the other.
    clickRow(5004, left + 60, row(5004)->height() - 22 - 20 + 25);
    EXPECT_FALSE(timers_.running(5004));
}

TEST_F(HoursWindowTest, PixelsOfTheWeekBarBottomBarAndRows) {
    open();
    const wxImage shot = gui::grabClientArea(list_);
    const int w = shot.GetWidth();
    const int h = shot.GetHeight();
    // Thursday is selected: its cell is orange.
    const RowRect thursdayCell = weekBarDay(3);
    EXPECT_EQ(pixelAt(shot, thursdayCell.x + 1, thursdayCell.y + 1), kOrange);
    EXPECT_EQ(pixelAt(shot, thursdayCell.x + 17, thursdayCell.y + 17), kOrange);
    // The bottom bar: four orange lines, then the bar colour.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(pixelAt(shot, w / 2, h - 46 + k), kOrange) << k;
    }
    EXPECT_EQ(pixelAt(shot, 40, h - 46 + 5), kBar);
    // A row in Summary: orange frame, bar-coloured inside.
    const wxImage list = gui::grabClientArea(view()->listArea());
    const wxPoint top = rowPoint(5001, 0, 0);
    const wxImage list2 = gui::grabClientArea(view()->listArea());
    EXPECT_EQ(pixelAt(list2, top.x + 2, top.y + 10), kOrange);
    EXPECT_EQ(pixelAt(list2, top.x + 6, top.y + 30), kBar);
    (void)list;
    gui::saveScreenshot("11-pixels", frame_);
}

// Stands in for the user at a message box: keeps its caption and text, and answers OK.
class ReadMessageBox : public wxExpectModalBase<wxMessageDialog, ReadMessageBox> {
public:
    ReadMessageBox(wxString& caption, wxString& message) : caption_(caption), message_(message) {}

protected:
    int OnInvoked(wxMessageDialog* box) const override {
        caption_ = box->GetCaption();
        message_ = box->GetMessage();
        return wxID_OK;
    }

private:
    wxString& caption_;
    wxString& message_;
};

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

// The demo service behind a relay that keeps every request, with a remark on entry 9001 longer
// than the panel sends: 3,500 characters of two bytes each, written into the service's database
// as a remark written elsewhere would be.
class LongRemarkWindowTest : public HoursWindowTest {
protected:
    void SetUp() override {
        HoursWindowTest::SetUp();
        for (int i = 0; i < 3500; ++i) {
            remark_ += "\xc3\xa9"; // "é"
        }
        const char* store =
            "$db = new PDO('sqlite:' . $argv[1]);"
            "$db->prepare(\"UPDATE entry_value SET value = ? WHERE entry_id = 9001 AND "
            "field_name = 'OPMERKING'\")->execute([$argv[2]]);";
        ASSERT_EQ(hltest::runProgram({"php", "-r", store, demo_.databasePath(), remark_}), 0);
        ASSERT_TRUE(relay_.ok());
        service_.setServer("http://127.0.0.1:" + std::to_string(relay_.port()) + "/");
    }

    // The changes sent so far: the inserts, updates and deletes as they went over the wire.
    std::vector<std::string> changesSent() const {
        std::vector<std::string> changes;
        for (const std::string& request : relay_.requests()) {
            for (const char* action : {"#insertUur\"", "#updateUur\"", "#deleteUur\""}) {
                if (request.find(action) != std::string::npos) {
                    changes.push_back(request);
                }
            }
        }
        return changes;
    }

    std::string remark_;
    hltest::CuttingRelay relay_{demo_.port()};
};

// Mended: the long remark shows whole, counts as no change (a save sends nothing, a date change
// asks nothing), and goes back whole, not cut to what the panel sends, when the entry's hours
// change.
TEST_F(LongRemarkWindowTest, ALongRemarkStoredOnTheServerIsNeverSentBackCut) {
    open();
    ProjectRow* backend = row(5004);
    ASSERT_TRUE(backend);
    clickRow(5004, -14, backend->height() - 12); // the edit icon
    ASSERT_EQ(backend->state, RowState::Editing);
    ASSERT_EQ(backend->editors.size(), 3u);
    Textbox* remark = backend->editors[0].controls[4].text;
    ASSERT_TRUE(remark && remark->IsMultiLine());
    EXPECT_EQ(remark->GetValue().utf8_string(), remark_);
    EXPECT_FALSE(view()->hasUnsavedChanges());
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Ok) << list_->statusText();
    EXPECT_TRUE(changesSent().empty()) << changesSent().front().substr(0, 2000);

    ASSERT_TRUE(row(5004) && row(5004)->state == RowState::Editing)
        << "opened again after the reload";
    backend = row(5004);
    typeInto(backend->editors[0].controls[0].text, "4");
    gui::saveScreenshot("21-long-remark", frame_);
    wxString caption;
    wxString message;
    wxTEST_DIALOG(save(), ReadMessageBox(caption, message));
    const std::vector<std::string> changes = changesSent();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_NE(changes[0].find("#updateUur\""), std::string::npos);
    EXPECT_NE(changes[0].find(remark_), std::string::npos) << "the remark went whole";
    // The demo service holds remarks to 3,000 characters and refuses the update: the panel
    // says so and keeps the typed hours and the remark as they were.
    EXPECT_EQ(caption, "Horalux - Error");
    EXPECT_NE(message.Find("3000"), wxNOT_FOUND) << message;
    EXPECT_EQ(list_->statusKind(), StatusKind::Error) << list_->statusText();
    EXPECT_EQ(backend->editors[0].controls[0].text->GetValue(), "4");
    EXPECT_EQ(backend->editors[0].controls[4].text->GetValue().utf8_string(), remark_);
}

// A big account: 60 of its 960 projects have hours this week, more rows than fit.
class BigAccountWindowTest : public HoursWindowTest {
protected:
    BigAccountWindowTest() : HoursWindowTest({"--big-account", "960"}, "big") {}

    void scrollTo(int y) {
        view()->listArea()->Scroll(0, y / 12);
        gui::pump();
    }
};

// Only rows in or near the visible part have widgets; a value typed into a day field stays with
// its row while the row is scrolled away and back, and is saved from there.
TEST_F(BigAccountWindowTest, TypedDayValueSurvivesScrollingAndIsSaved) {
    ToolkitWarnings warnings;
    open();
    ASSERT_EQ(view()->countText(), hltest::english("rt_recent_projects", "60"));
    ProjectRow* first = row(200000);
    ASSERT_TRUE(first && first->dayField);
    EXPECT_EQ(first->dayField->GetValue(), "0.25");
    EXPECT_LT(view()->listArea()->GetChildren().size(), 60u);
    typeInto(first->dayField, "3");
    // The focus leaves the field; then the list scrolls to its end.
    gui::clickOn(list_->searchBox());
    gui::waitForFocus(list_->searchBox());
    const int end = view()->listArea()->GetVirtualSize().y;
    scrollTo(end);
    gui::waitFor("the first row's widgets given back", [&] { return !first->dayField; });
    EXPECT_EQ(first->dayText(), "3");
    EXPECT_EQ(first->dayShownText(), "3");
    gui::saveScreenshot("15-big-account-end", frame_);
    ProjectRow* last = view()->rows().back().get();
    for (const auto& r : view()->rows()) {
        if (r->hasEntries) {
            last = r.get();
        }
    }
    ASSERT_TRUE(last->dayField) << "the last row near the visible part has its day field";
    EXPECT_TRUE(last->dayField->IsShown());
    EXPECT_LT(view()->listArea()->GetChildren().size(), 60u);

    scrollTo(0);
    gui::waitFor("the first row's widgets back", [&] { return first->dayField != nullptr; });
    EXPECT_EQ(first->dayField->GetValue(), "3");
    EXPECT_TRUE(first->dayField->IsShown());
    EXPECT_EQ(view()->rowTop(*first), 24);
    gui::saveScreenshot("16-big-account-back", frame_);

    // Saved while the row is out of view.
    scrollTo(end);
    gui::waitFor("the first row's widgets given back", [&] { return !first->dayField; });
    save();
    // The big account's day is over 24 hours: saved with a warning.
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning) << list_->statusText();
    auto entries = entriesOn(200000, "2026-12-17");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_DOUBLE_EQ(entries[0].UREN, 3);
    EXPECT_TRUE(warnings.messages().empty()) << warnings.messages().front();
}

// The account of 5,000 projects, most of them without hours.
class HugeAccountWindowTest : public HoursWindowTest {
protected:
    HugeAccountWindowTest() : HoursWindowTest({"--big-account", "5000"}, "big") {}
};

// Far down the whole list and back, with hidden day fields (collapsed rows), a closed editor's
// pages and the pool of spare widgets in the list: the toolkit warns of nothing, and the widgets
// that show move with their rows.
TEST_F(HugeAccountWindowTest, ScrollingFarWarnsOfNothing) {
    ToolkitWarnings warnings;
    open();
    ProjectRow* first = row(200000);
    ASSERT_TRUE(first);
    clickRow(200000, -14, first->height() - 12); // the edit icon opens the editor
    ASSERT_TRUE(gui::waitFor("the editor", [&] { return first->state == RowState::Editing; }));
    // At once the icon closes it: a click soon after at the same place is a click too.
    clickRow(200000, -14, first->height() - first->editorHeight() - 19);
    ASSERT_TRUE(
        gui::waitFor("the editor closed", [&] { return first->state == RowState::Summary; }));
    gui::clickOn(view(), wxPoint(3 + 62 + 30, 10)); // the tab All
    gui::waitFor("the tab All", [&] { return view()->currentTab() == ListTab::All; });
    BaseScrolledWindow* area = view()->listArea();
    const int end = area->GetVirtualSize().y;
    for (int step = 1; step <= 8; ++step) {
        area->Scroll(0, end * step / 8 / 12);
        gui::pump();
    }
    gui::settle(200);
    gui::saveScreenshot("17-huge-account-end", frame_);
    // Every toggle that shows sits where its row is drawn.
    int shown = 0;
    for (const auto& r : view()->rows()) {
        if (r->toggle && r->toggle->IsShown()) {
            ++shown;
            EXPECT_EQ(r->toggle->GetPosition(),
                      area->CalcScrolledPosition(wxPoint(listWidth() - 20, view()->rowTop(*r) + 5)))
                << "row " << r->index;
        }
    }
    EXPECT_GT(shown, 0);
    for (int step = 7; step >= 0; --step) {
        area->Scroll(0, end * step / 8 / 12);
        gui::pump();
    }
    gui::settle(200);
    ASSERT_TRUE(first->toggle);
    EXPECT_EQ(first->toggle->GetPosition(), wxPoint(listWidth() - 20, view()->rowTop(*first) + 5));
    gui::saveScreenshot("18-huge-account-back", frame_);
    EXPECT_TRUE(warnings.messages().empty())
        << warnings.messages().size() << " warnings, first: " << warnings.messages().front();
}

} // namespace
} // namespace hourstest
