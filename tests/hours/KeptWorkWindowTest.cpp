// The week panel with the journal in front of the demo service, as the program has it: hours
// typed and never saved are kept as they are typed and come back marked once the panel went (as
// at the program's end), and a click on the mark discards them; an entry changed on the server
// while the user's change of it waited is marked on its row, and a click on that mark asks again.
#include "HoursWindowFixture.h"

#include "l10n/Translations.h"
#include "support/ShippedTexts.h"
#include "support/TestSupport.h"
#include "ui/Textbox.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/tooltip.h>

namespace hourstest {
namespace {

constexpr const char* kDay = "2026-12-17";
// Inside a row's mark: left of the toggle at the list's right edge, on the path's first line.
constexpr int kMarkX = -30;
constexpr int kMarkY = 11;

class KeptWorkWindowTest : public HoursWindowTest {
protected:
    void SetUp() override {
        HoursWindowTest::SetUp();
        const std::string address = "http://127.0.0.1:" + std::to_string(demo_.port()) + "/";
        journaled_ = std::make_unique<JournaledHours>(
            *hours_, hltest::shippedEnglishTexts(), home_.path(), [this, address] {
                return JournalIdentity{user_, address, userId_};
            });
    }

    std::vector<JournalInput> kept() { return journaled_->keptInput(); }

    hltest::TempDir home_;
};

TEST_F(KeptWorkWindowTest, TypedHoursComeBackMarkedAndTheMarkDiscardsThem) {
    open();
    typeInto(row(5001)->dayField, "6");
    ASSERT_TRUE(gui::waitFor("the typed hours kept", [&] {
        const std::vector<JournalInput> now = kept();
        return now.size() == 1 && now[0].bookingId == 5001 && now[0].input.dayText == "6";
    }));
    close(); // the panel goes, as at the program's end: nothing saved
    EXPECT_EQ(entriesOn(5001, kDay).at(0).UREN, 1.5);

    open();
    ASSERT_TRUE(row(5001) && row(5001)->dayField);
    EXPECT_EQ(row(5001)->dayField->GetValue(), "6");
    EXPECT_TRUE(row(5001)->data.restored);
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning);
    EXPECT_EQ(list_->statusText(), hltest::english("hw_input_back"));
    gui::saveScreenshot("k10-input-back", frame_);

    // The mark asks first; Cancel keeps the hours.
    wxTEST_DIALOG(clickRow(5001, kMarkX, kMarkY), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_TRUE(row(5001)->data.restored);
    EXPECT_EQ(kept().size(), 1u);
    wxTEST_DIALOG(clickRow(5001, kMarkX, kMarkY), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_FALSE(row(5001)->data.restored);
    EXPECT_EQ(row(5001)->dayField->GetValue(), "1.50");
    EXPECT_TRUE(kept().empty());
    EXPECT_FALSE(view()->hasUnsavedChanges());
    EXPECT_EQ(list_->statusKind(), StatusKind::None) << list_->statusText();
    gui::saveScreenshot("k11-discarded", frame_);
}

// On the tab All a row is one line: the mark sits left of its day text, and answers there too.
TEST_F(KeptWorkWindowTest, ACollapsedRowShowsItsMarkOnItsLine) {
    open();
    typeInto(row(5001)->dayField, "6");
    ASSERT_TRUE(gui::waitFor("the typed hours kept", [&] { return kept().size() == 1; }));
    close();

    open();
    ASSERT_TRUE(row(5001) && row(5001)->data.restored);
    gui::clickOn(view(), wxPoint(3 + 62 + 30, 10)); // the tab All
    ASSERT_TRUE(gui::waitFor("the tab All", [&] { return view()->currentTab() == ListTab::All; }));
    ASSERT_EQ(row(5001)->state, RowState::Collapsed);
    gui::settle(200);
    gui::saveScreenshot("k14-collapsed-marked", frame_);
    // Inside the mark: left of the day text, which starts 51 pixels from the right edge.
    constexpr int kCollapsedMarkX = -51 - 6 - 10;
    wxTEST_DIALOG(clickRow(5001, kCollapsedMarkX, 11), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_TRUE(row(5001)->data.restored);
    EXPECT_EQ(row(5001)->state, RowState::Collapsed) << "the click answered the mark only";
    wxTEST_DIALOG(clickRow(5001, kCollapsedMarkX, 11), wxExpectModal<wxMessageDialog>(wxID_YES));
    EXPECT_FALSE(row(5001)->data.restored);
    EXPECT_TRUE(kept().empty());
    // Left of the mark the line still opens the row.
    clickRow(5001, 60, 11);
    EXPECT_TRUE(
        gui::waitFor("the row open", [&] { return row(5001)->state == RowState::Summary; }));
}

TEST_F(KeptWorkWindowTest, AConflictIsMarkedOnItsRowAndItsMarkAsksAgain) {
    open();
    hours_->vanish();
    typeInto(row(5001)->dayField, "4");
    save();
    EXPECT_EQ(list_->statusText(), hltest::english("hw_saved_locally"));

    // Meanwhile on the server (the web pages): the day's entry becomes 3 hours.
    const HourEntry before = entriesOn(5001, kDay).at(0);
    UpdateHourRequest change;
    change.ID = before.ID;
    change.RECORD = before;
    change.RECORD.UREN = 3;
    Webservice web; // the panel's own client points where nobody listens
    web.setServer("http://127.0.0.1:" + std::to_string(demo_.port()) + "/");
    web.userName = user_;
    web.userPassword = user_;
    ChangeResult changed;
    ASSERT_EQ(web.updateUur(change, changed), CallResult::Ok);

    // Back: the reload finds the conflict and asks once; Later leaves it marked on the row.
    hours_->comeBack();
    wxTEST_DIALOG(view()->reload(ReloadKind::AfterChange),
                  wxExpectModal<wxMessageDialog>(wxID_CANCEL));
    ASSERT_TRUE(row(5001));
    ASSERT_EQ(row(5001)->data.conflicts.size(), 1u);
    EXPECT_EQ(entriesOn(5001, kDay).at(0).UREN, 3) << "never overwritten without a word";
    gui::saveScreenshot("k12-conflict-marked", frame_);

    // The mark asks again: the server's hours are taken.
    wxTEST_DIALOG(clickRow(5001, kMarkX, kMarkY), wxExpectModal<wxMessageDialog>(wxID_NO));
    ASSERT_TRUE(row(5001) && row(5001)->dayField);
    EXPECT_TRUE(row(5001)->data.conflicts.empty());
    EXPECT_EQ(row(5001)->dayField->GetValue(), "3.00");
    EXPECT_EQ(entriesOn(5001, kDay).size(), 1u);
    EXPECT_TRUE(journaled_->journal()->contents().empty());
    gui::saveScreenshot("k13-server-taken", frame_);
}

// Hours saved while the server is away: the status line says they are on this computer (not the
// saved line), their row is marked "waiting" with a tip, open and on its line in the tab All;
// once the minute's try sent them the status line says so and the mark is gone.
TEST_F(KeptWorkWindowTest, HoursWaitingForTheServerAreMarkedUntilTheyWent) {
    open();
    hours_->vanish();
    typeInto(row(5001)->dayField, "5");
    save();
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning);
    EXPECT_EQ(list_->statusText(), hltest::english("hw_saved_locally"));
    ASSERT_TRUE(row(5001));
    EXPECT_EQ(row(5001)->data.mark(), RowMark::Waiting);
    for (const auto& other : view()->rows()) {
        if (other->data.bookingId() != 5001) {
            EXPECT_EQ(other->data.mark(), RowMark::None) << other->data.bookingId();
        }
    }
    // The mark's tip, with the pointer on it; none beside it.
    gui::moveMouseTo(view()->listArea(), rowPoint(5001, kMarkX, kMarkY));
    ASSERT_TRUE(gui::waitFor("the mark's tip", [&] {
        return view()->listArea()->GetToolTip() &&
               view()->listArea()->GetToolTip()->GetTip() ==
                   wxString::FromUTF8(hltest::english("hw_row_waiting_tip"));
    }));
    gui::settle(800);
    gui::saveScreenshot("k15-waiting-marked", frame_);
    gui::moveMouseTo(view()->listArea(), rowPoint(5001, 60, kMarkY));
    ASSERT_TRUE(gui::waitFor("no tip beside the mark",
                             [&] { return view()->listArea()->GetToolTip() == nullptr; }));
    gui::clickOn(view(), wxPoint(3 + 62 + 30, 10)); // the tab All: the row on one line
    ASSERT_TRUE(gui::waitFor("the tab All", [&] { return view()->currentTab() == ListTab::All; }));
    gui::settle(200);
    gui::saveScreenshot("k16-waiting-collapsed", frame_);
    EXPECT_EQ(entriesOn(5001, kDay).at(0).UREN, 1.5) << "the server has not got them yet";

    hours_->comeBack();
    EXPECT_TRUE(view()->session().retryKept());
    gui::settle(200);
    EXPECT_EQ(list_->statusKind(), StatusKind::Ok);
    EXPECT_EQ(list_->statusText(), "Your hours have been sent to the server.");
    ASSERT_TRUE(row(5001));
    EXPECT_EQ(row(5001)->data.mark(), RowMark::None);
    EXPECT_EQ(entriesOn(5001, kDay).at(0).UREN, 5);
    gui::saveScreenshot("k17-waiting-sent", frame_);
}

} // namespace
} // namespace hourstest
