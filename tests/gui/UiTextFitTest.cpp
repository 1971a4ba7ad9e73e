// elideToFit measures with the window's own font.

#include "harness/GuiHarness.h"
#include "ui/TextFit.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

class ElideToFit : public ::testing::Test {
protected:
    // One fixed font size keeps the measured widths comparable between widthOf and elideToFit
    // within a run.
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "fit");
        frame_->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    }
    void TearDown() override { gui::destroyAndWait(frame_); }
    // Measures with the frame's own font, the font elideToFit is expected to use.
    int widthOf(const wxString& text) const { return frame_->GetTextExtent(text).x; }

    wxFrame* frame_ = nullptr;
};

TEST_F(ElideToFit, TextThatFitsIsUnchanged) {
    const wxString text = "Project Alpha";
    EXPECT_EQ(elideToFit(*frame_, text, widthOf(text)), text);
    EXPECT_EQ(elideToFit(*frame_, text, 1000), text);
    EXPECT_EQ(elideToFit(*frame_, "", 0), "");
}

TEST_F(ElideToFit, ShortensToTheLongestFittingPrefixWithDots) {
    const wxString text = "Implementation of the customer portal, second phase";
    // For each width the result must be a prefix plus "...", must fit, and must be maximal: adding
    // back one more character would not fit.
    for (int width : {60, 100, 150, 200}) {
        SCOPED_TRACE(width);
        const wxString fitted = elideToFit(*frame_, text, width);
        ASSERT_TRUE(fitted.EndsWith("..."));
        const wxString kept = fitted.Left(fitted.length() - 3);
        EXPECT_TRUE(text.StartsWith(kept));
        EXPECT_LE(widthOf(fitted), width);
        // One character more would not have fitted.
        EXPECT_GT(widthOf(text.Left(kept.length() + 1) + "..."), width);
    }
}

TEST_F(ElideToFit, UsesTheWindowsFont) {
    const wxString text = "Implementation of the customer portal";
    const wxString small = elideToFit(*frame_, text, 150);
    // Doubling the font makes every character wider, so at the same 150 pixels fewer characters
    // can remain.
    frame_->SetFont(frame_->GetFont().Scaled(2.0f));
    const wxString large = elideToFit(*frame_, text, 150);
    EXPECT_LT(large.length(), small.length());
}

// The loop stops once fewer than four characters are left, even if the result still does not fit.
TEST_F(ElideToFit, GivesUpWhenFewerThanFourCharactersAreLeft) {
    // Narrower than "...": the text ends as "..." and is still too wide.
    const wxString fitted = elideToFit(*frame_, "abcdefgh", 2);
    EXPECT_EQ(fitted, "...");
    EXPECT_GT(widthOf(fitted), 2);
    // Three characters are never shortened.
    EXPECT_EQ(elideToFit(*frame_, "WWW", 1), "WWW");
}

TEST_F(ElideToFit, StopsAfter500Steps) {
    // Each step shortens by one character net (four off, three dots on).
    const wxString text(wxUniChar('x'), 2000);
    // At 10 pixels a run of x's never fits, so only the step limit ends the loop: 2000 - 500 =
    // 1500 characters remain.
    const wxString fitted = elideToFit(*frame_, text, 10);
    EXPECT_EQ(fitted.length(), 2000u - 500u);
    EXPECT_TRUE(fitted.EndsWith("..."));
}

} // namespace
