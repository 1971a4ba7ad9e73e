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

} // namespace
} // namespace hourstest
