// The week panel from the keyboard alone, against the real demo service: real key presses
// through the X server, the hours checked in the service's database.
#include "HoursWindowFixture.h"

#include "hours/core/Calendar.h"
#include "hours/core/WeekBar.h"
#include "hours/panel/WeekPanelKeys.h"
#include "l10n/Translations.h"
#include "ui/Accessible.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/Textbox.h"

#include <wx/hyperlink.h>

using gui::pixelAt;
using gui::Rgb;

namespace hourstest {
namespace {

class KeyboardTest : public HoursWindowTest {
protected:
    void key(int code, int modifiers = wxMOD_NONE) { gui::pressKey(frame_, code, modifiers); }
    // Presses Tab until `target` holds the focus; false when it never does.
    bool tabTo(const wxWindow* target, int most = 30) {
        for (int k = 0; k < most; ++k) {
            if (target->HasFocus()) {
                return true;
            }
            const wxWindow* before = wxWindow::FindFocus();
            key(WXK_TAB);
            gui::waitFor("the focus to move on", [&] { return wxWindow::FindFocus() != before; });
        }
        return target->HasFocus();
    }
    std::int64_t selected() const { return view()->selectedDate(); }
};

TEST_F(KeyboardTest, HoursTypedSavedWeeksAndATimerWithKeysAlone) {
    open();
    gui::moveMouseTo(frame_);
    ProjectRow* algemeen = row(5001);
    ASSERT_TRUE(algemeen && algemeen->dayField);

    // Tab reaches the first day field, Enter goes on to the next usable one (5004 has two
    // entries, so its field is disabled and skipped).
    ASSERT_TRUE(tabTo(algemeen->dayField));
    gui::typeText(frame_, "2:30");
    gui::waitFor("typed", [&] { return algemeen->dayField->GetValue() == "2:30"; });
    key(WXK_RETURN);
    ProjectRow* ontwerp = row(5003);
    ASSERT_TRUE(ontwerp && ontwerp->dayField);
    ASSERT_TRUE(gui::waitForFocus(ontwerp->dayField));
    gui::typeText(frame_, "3");
    gui::waitFor("typed", [&] { return ontwerp->dayField->GetValue().Contains("3"); });
    gui::saveScreenshot("k01-typed", frame_);

    key('S', wxMOD_CONTROL);
    gui::waitFor("the save", [&] { return list_->statusKind() != StatusKind::None; });
    EXPECT_EQ(list_->statusKind(), StatusKind::Ok) << list_->statusText();
    auto saved = entriesOn(5001, "2026-12-17");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_DOUBLE_EQ(saved[0].UREN, 2.5);
    saved = entriesOn(5003, "2026-12-17");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_DOUBLE_EQ(saved[0].UREN, 3);

    // The previous week and back.
    const std::int64_t thursday = selected();
    key(WXK_LEFT, wxMOD_ALT);
    gui::waitFor("the week before", [&] { return selected() == thursday - 7 * 86400; });
    gui::saveScreenshot("k02-week-before", frame_);
    key(WXK_RIGHT, wxMOD_ALT);
    gui::waitFor("the week again", [&] { return selected() == thursday; });

    // A timer on the row holding the focus: Ctrl+T starts it, Ctrl+T again adds its time.
    algemeen = row(5001);
    ASSERT_TRUE(algemeen && tabTo(algemeen->dayField));
    key('T', wxMOD_CONTROL);
    gui::waitFor("the timer", [&] { return timers_.running(5001); });
    clock_.ms_ += 30 * 60 * 1000ull;
    view()->updateLayout();
    list_->repaintOwner(false);
    gui::settle(100);
    gui::saveScreenshot("k03-timer", frame_);
    key('T', wxMOD_CONTROL);
    gui::waitFor("the timer to stop", [&] { return !timers_.running(5001); });
    EXPECT_EQ(row(5001)->dayField->GetValue(), "3.00");
    key('S', wxMOD_CONTROL);
    gui::waitFor("the save", [&] { return list_->statusKind() == StatusKind::Ok; });
    saved = entriesOn(5001, "2026-12-17");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_DOUBLE_EQ(saved[0].UREN, 3.0);
}

TEST_F(KeyboardTest, ShortcutsMoveTheDateAndTabsAndEscapeClosesTheEditorFirst) {
    open();
    gui::moveMouseTo(frame_);
    ASSERT_TRUE(row(5001) && tabTo(row(5001)->dayField));
    const std::int64_t thursday = selected();
    struct Step {
        const char* what;
        int code;
        int modifiers;
        std::int64_t date;
        ListTab tab;
    } steps[] = {
        {"next day", WXK_PAGEDOWN, wxMOD_CONTROL, thursday + 86400, ListTab::Recent},
        {"next day again", WXK_PAGEDOWN, wxMOD_CONTROL, thursday + 2 * 86400, ListTab::Recent},
        {"today", WXK_HOME, wxMOD_CONTROL, thursday, ListTab::Recent},
        {"previous day", WXK_PAGEUP, wxMOD_CONTROL, thursday - 86400, ListTab::Recent},
        {"today again", WXK_HOME, wxMOD_CONTROL, thursday, ListTab::Recent},
        {"tab All", '2', wxMOD_CONTROL, thursday, ListTab::All},
        {"the hidden Results tab stays hidden", '3', wxMOD_CONTROL, thursday, ListTab::All},
        {"tab Recent", '1', wxMOD_CONTROL, thursday, ListTab::Recent},
    };
    for (const Step& step : steps) {
        key(step.code, step.modifiers);
        gui::waitFor(step.what,
                     [&] { return selected() == step.date && view()->currentTab() == step.tab; });
        EXPECT_EQ(selected(), step.date) << step.what;
        EXPECT_EQ(view()->currentTab(), step.tab) << step.what;
    }

    // Ctrl+F goes to the search box; Enter there searches, which shows the Results tab.
    key('F', wxMOD_CONTROL);
    ASSERT_TRUE(gui::waitForFocus(list_->searchBox()));
    gui::typeText(frame_, "ontwerp");
    key(WXK_RETURN);
    gui::waitFor("the results", [&] { return view()->currentTab() == ListTab::Results; });
    key('1', wxMOD_CONTROL);
    gui::waitFor("recent", [&] { return view()->currentTab() == ListTab::Recent; });

    // Ctrl+E opens the focused row's editor; Escape closes it and the window stays.
    for (int k = 0; k < 30 && !list_->keys()->listHasFocus(); ++k) {
        key(WXK_TAB);
        gui::settle(30);
    }
    ASSERT_TRUE(list_->keys()->listHasFocus());
    for (int k = 0; k < 10 && list_->keys()->keyboardRow() != 5004; ++k) {
        key(WXK_DOWN);
        gui::settle(50);
    }
    ASSERT_EQ(list_->keys()->keyboardRow(), 5004);
    key('E', wxMOD_CONTROL);
    gui::waitFor("the editor", [&] { return row(5004)->state == RowState::Editing; });
    // Alt+Page Down turns to the editor's next page, Alt+Page Up back.
    key(WXK_PAGEDOWN, wxMOD_ALT);
    gui::waitFor("the second page", [&] {
        const TabStrip& strip = *row(5004)->editor;
        return strip.currentTab() == strip.tabs().at(1).get();
    });
    gui::saveScreenshot("k04-editor", frame_);
    key(WXK_PAGEUP, wxMOD_ALT);
    gui::waitFor("the first page", [&] {
        const TabStrip& strip = *row(5004)->editor;
        return strip.currentTab() == strip.tabs().at(0).get();
    });
    bool closed = false;
    frame_->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
        closed = true;
        event.Veto();
    });
    key(WXK_ESCAPE);
    gui::waitFor("the editor to close", [&] { return row(5004)->state == RowState::Summary; });
    EXPECT_FALSE(closed);
    // From a day field, Ctrl+E takes the keyboard into the opened editor, and Escape back.
    ASSERT_TRUE(tabTo(row(5001)->dayField));
    key('E', wxMOD_CONTROL);
    gui::waitFor("the editor of the focused row",
                 [&] { return row(5001)->state == RowState::Editing; });
    gui::waitFor("a field of the editor", [&] {
        for (const wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent()) {
            for (const EntryEditor& page : row(5001)->editors) {
                if (w == page.page) {
                    return true;
                }
            }
        }
        return false;
    });
    gui::saveScreenshot("k04b-editor-field", frame_);
    key(WXK_ESCAPE);
    gui::waitFor("the editor closed", [&] { return row(5001)->state == RowState::Summary; });
    ASSERT_TRUE(gui::waitForFocus(row(5001)->dayField));
    EXPECT_FALSE(closed);
    // With nothing open, Escape closes the window (the main window hides itself to the tray).
    key(WXK_ESCAPE);
    gui::waitFor("the close request", [&] { return closed; });
}

TEST_F(KeyboardTest, DrawnRowsAndWeekBarTakeTheKeyboardWithAVisibleMark) {
    open();
    gui::moveMouseTo(frame_);
    // Tab order of the top: "<", the week bar, ">", the search box, "Copy last week", then the
    // drawn list.
    ASSERT_TRUE(tabTo(list_->previousButton()));
    key(WXK_TAB);
    gui::waitFor("the week bar", [&] { return list_->keys()->weekBarHasFocus(); });
    key(WXK_RIGHT);
    gui::waitFor("the next day marked", [&] { return list_->keys()->keyboardDay() == 4; });
    gui::settle(100);
    gui::saveScreenshot("k05-weekbar-mark", frame_);
    {
        // Friday's cell has the dotted mark around it, Thursday's not.
        const wxImage shot = gui::grabClientArea(list_);
        int dark = 0;
        for (int y = 4; y < 26; ++y) {
            const Rgb at = pixelAt(shot, weekBarFocusMark(4).x, y);
            dark += at.r < 60 && at.g < 60 && at.b < 60 ? 1 : 0;
        }
        EXPECT_GE(dark, 6) << "no focus mark beside Friday";
    }
    key(WXK_RETURN);
    const std::int64_t thursday = localNoon(2026, 12, 17);
    gui::waitFor("Friday", [&] { return dateText(selected()) == "2026-12-18"; });
    key(WXK_LEFT);
    key(WXK_SPACE);
    gui::waitFor("Thursday", [&] { return dateText(selected()) == dateText(thursday); });

    key(WXK_TAB); // ">"
    key(WXK_TAB); // the search box
    key(WXK_TAB); // "Copy last week"
    key(WXK_TAB); // the list
    gui::waitFor("the list", [&] { return list_->keys()->listHasFocus(); });
    // Shift+Tab goes back to "Copy last week", Tab forward again.
    key(WXK_TAB, wxMOD_SHIFT);
    ASSERT_TRUE(gui::waitForFocus(list_->copyWeekButton()));
    key(WXK_TAB);
    gui::waitFor("the list again", [&] { return list_->keys()->listHasFocus(); });
    // Down to the second row, Right to its clock.
    key(WXK_DOWN);
    const ProjectListView::RowPlace second = view()->rowPlaces().at(1);
    gui::waitFor("the second row",
                 [&] { return list_->keys()->keyboardRow() == second.row->bookingId(); });
    key(WXK_RIGHT);
    gui::waitFor("the clock", [&] { return list_->keys()->keyboardPart() == RowPart::Clock; });
    gui::settle(100);
    gui::saveScreenshot("k06-clock-mark", frame_);
    key(WXK_SPACE);
    gui::waitFor("the timer", [&] { return timers_.running(second.row->bookingId()); });
    // The timer box's buttons lie left of the clock; its cancel button drops the time.
    key(WXK_LEFT);
    gui::waitFor("cancel", [&] { return list_->keys()->keyboardPart() == RowPart::TimerCancel; });
    gui::settle(100);
    gui::saveScreenshot("k07-cancel-mark", frame_);
    key(WXK_RETURN);
    gui::waitFor("the timer dropped", [&] { return !timers_.running(second.row->bookingId()); });
}

} // namespace
} // namespace hourstest
