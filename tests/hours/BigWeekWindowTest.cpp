// The week panel with long remarks and big accounts against the real demo service.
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
