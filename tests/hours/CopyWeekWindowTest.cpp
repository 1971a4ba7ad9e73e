// "Copy last week" in the week panel with the journal in front of the demo service, as the
// program has it, signed in as jan (Support 6 hours a day, Monday to Friday, last week, each with
// its ticket): the shortcut copies, Save sends each new entry once, leaving the week with Discard
// sends nothing, and the copy is on disk at once, so a start after a kill brings it back.
#include "HoursWindowFixture.h"

#include "l10n/Translations.h"
#include "support/ShippedTexts.h"
#include "support/TestSupport.h"
#include "ui/Button.h"
#include "ui/Textbox.h"

#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace hourstest {
namespace {

const std::vector<std::string> kWeek = {"2026-12-14", "2026-12-15", "2026-12-16", "2026-12-17",
                                        "2026-12-18"};

class CopyWeekWindowTest : public HoursWindowTest {
protected:
    CopyWeekWindowTest() : HoursWindowTest({}, "jan") {}
    void SetUp() override {
        HoursWindowTest::SetUp();
        address_ = "http://127.0.0.1:" + std::to_string(demo_.port()) + "/";
        start();
    }
    // A fresh journal over the same folder, as a new start of the program makes it.
    void start() {
        journaled_ = std::make_unique<JournaledHours>(
            *hours_, hltest::shippedEnglishTexts(), home_.path(), [this] {
                return JournalIdentity{user_, address_, userId_};
            });
    }
    void copyWithShortcut() {
        list_->setStatus(StatusKind::None, "");
        gui::pressKey(frame_, 'C', wxMOD_CONTROL | wxMOD_SHIFT);
        gui::waitFor("the copy", [&] { return list_->statusKind() != StatusKind::None; });
    }
    // What the journal file holds, read as the next start reads it.
    std::vector<JournalInput> onDisk() {
        Journal journal(home_.path(), user_, address_);
        EXPECT_EQ(journal.load(), JournalLoad::Loaded);
        return journal.contents().inputs;
    }

    hltest::TempDir home_;
    std::string address_;
};

TEST_F(CopyWeekWindowTest, TheShortcutCopiesAndSaveSendsEachEntryOnce) {
    open();
    gui::moveMouseTo(frame_);
    ASSERT_TRUE(list_->copyWeekButton()->IsShown());
    EXPECT_EQ(list_->copyWeekButton()->GetToolTipText(),
              hltest::english("kb_copy_week") + " (Ctrl+Shift+C)");
    copyWithShortcut();
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning);
    EXPECT_EQ(list_->statusText(),
              hltest::shippedEnglishTexts().translate("hw_copied_days", "30.00", "5"));
    ProjectRow* support = row(5006);
    ASSERT_TRUE(support && support->dayField);
    EXPECT_TRUE(support->data.restored);
    EXPECT_EQ(support->dayField->GetValue(), "6.00");
    EXPECT_TRUE(row(5004)->data.restored == false) << "Thursday's own hours are left alone";
    gui::saveScreenshot("c01-copied", frame_);
    for (const std::string& day : kWeek) {
        EXPECT_TRUE(entriesOn(5006, day).empty()) << "nothing sent before Save: " << day;
    }

    save();
    // Support passes its 40-hour threshold (38 hours before): each new entry says so.
    EXPECT_EQ(list_->statusKind(), StatusKind::Warning) << list_->statusText();
    EXPECT_EQ(list_->statusText(), hltest::english("multiple_warnings"));
    gui::saveScreenshot("c02-saved", frame_);
    for (std::size_t d = 0; d < kWeek.size(); ++d) {
        const std::vector<HourEntry> held = entriesOn(5006, kWeek[d]);
        ASSERT_EQ(held.size(), 1u) << kWeek[d];
        EXPECT_DOUBLE_EQ(held[0].UREN, 6);
        EXPECT_EQ(extraValue(held[0], "TICKET"), "SUP-100" + std::to_string(d + 1));
        EXPECT_EQ(extraValue(held[0], "OPMERKING"), "") << "the remark is not copied";
    }
    EXPECT_TRUE(entriesOn(5006, "2026-12-19").empty());
    EXPECT_TRUE(journaled_->keptInput().empty());

    // A second save and a second copy send nothing: every day holds its hours now.
    save();
    copyWithShortcut();
    EXPECT_EQ(list_->statusText(), hltest::english("hw_copy_full"));
    for (const std::string& day : kWeek) {
        EXPECT_EQ(entriesOn(5006, day).size(), 1u) << day;
    }
}

TEST_F(CopyWeekWindowTest, ACopyTakenBackWithDiscardSendsNothing) {
    open();
    gui::clickOn(list_->copyWeekButton());
    gui::waitFor("the copy", [&] { return row(5006) && row(5006)->data.restored; });
    EXPECT_EQ(journaled_->keptInput().size(), 5u);
    // Another day of the week: the copy stays and is asked about nowhere.
    gui::pressKey(frame_, WXK_PAGEUP, wxMOD_CONTROL);
    gui::waitFor("Wednesday", [&] { return view()->session().selectedDateText() == kWeek[2]; });
    ASSERT_TRUE(row(5006) && row(5006)->dayField);
    EXPECT_TRUE(row(5006)->data.restored);
    EXPECT_EQ(row(5006)->dayField->GetValue(), "6.00");
    gui::saveScreenshot("c03-wednesday", frame_);
    // Leaving the week asks; Discard takes the whole copy back.
    wxTEST_DIALOG(gui::clickOn(list_->nextButton()), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_TRUE(journaled_->keptInput().empty());
    gui::clickOn(list_->previousButton());
    gui::waitFor("the week again",
                 [&] { return view()->session().selectedDateText() == kWeek[2]; });
    EXPECT_FALSE(row(5006)->data.restored);
    save();
    for (const std::string& day : kWeek) {
        EXPECT_TRUE(entriesOn(5006, day).empty()) << day;
    }
}

TEST_F(CopyWeekWindowTest, AStartAfterAKillBringsTheCopyBack) {
    open();
    copyWithShortcut();
    // On disk at once, before anything else happens (a kill now loses nothing).
    const std::vector<JournalInput> kept = onDisk();
    ASSERT_EQ(kept.size(), 5u);
    for (std::size_t d = 0; d < kept.size(); ++d) {
        EXPECT_EQ(kept[d].bookingId, 5006);
        EXPECT_EQ(kept[d].date, kWeek[d]);
        EXPECT_EQ(kept[d].input.dayText, "6.00");
    }
    close();
    start();
    open();
    ProjectRow* support = row(5006);
    ASSERT_TRUE(support && support->dayField);
    EXPECT_TRUE(support->data.restored);
    EXPECT_EQ(support->dayField->GetValue(), "6.00");
    EXPECT_EQ(list_->statusText(), hltest::english("hw_input_back"));
    gui::saveScreenshot("c04-back-after-start", frame_);
    save();
    for (const std::string& day : kWeek) {
        EXPECT_EQ(entriesOn(5006, day).size(), 1u) << day;
    }
}

} // namespace
} // namespace hourstest
