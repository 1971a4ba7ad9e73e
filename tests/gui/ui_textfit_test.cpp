// elideToFit measures with the window's own font.

#include "harness/GuiHarness.h"
#include "ui/TextFit.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

namespace {

class ElideToFit : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "fit");
        // A fixed 8-point font keeps the measured widths independent of the desktop's default font
        // size.
        frame->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    }
    // Waiting for the toolkit to delete the frame keeps one test's frame from outliving it into
    // the next test.
    void TearDown() override { gui::destroyAndWait(frame); }
    // Measures in the frame's current font, so after a SetFont in a test it follows the new font.
    int widthOf(const wxString& text) const { return frame->GetTextExtent(text).x; }

    wxFrame* frame = nullptr;
};

TEST_F(ElideToFit, TextThatFitsIsUnchanged) {
    const wxString text = "Project Alpha";
    // A width equal to the text's own extent keeps it whole, so the fit includes the boundary; an
    // empty text at width 0 also comes back unchanged.
    EXPECT_EQ(elideToFit(*frame, text, widthOf(text)), text);
    EXPECT_EQ(elideToFit(*frame, text, 1000), text);
    EXPECT_EQ(elideToFit(*frame, "", 0), "");
}

TEST_F(ElideToFit, ShortensToTheLongestFittingPrefixWithDots) {
    const wxString text = "Implementation of the customer portal, second phase";
    for (int width : {60, 100, 150, 200}) {
        SCOPED_TRACE(width);
        const wxString fitted = elideToFit(*frame, text, width);
        ASSERT_TRUE(fitted.EndsWith("..."));
        // Stripping the three dots leaves the part of the original that was kept.
        const wxString kept = fitted.Left(fitted.length() - 3);
        EXPECT_TRUE(text.StartsWith(kept));
        EXPECT_LE(widthOf(fitted), width);
        // One character more would not have fitted.
        EXPECT_GT(widthOf(text.Left(kept.length() + 1) + "..."), width);
    }
}

TEST_F(ElideToFit, UsesTheWindowsFont) {
    const wxString text = "Implementation of the customer portal";
    const wxString small = elideToFit(*frame, text, 150);
    // Doubling the font makes every character wider, so the same 150 pixels hold a shorter prefix.
    frame->SetFont(frame->GetFont().Scaled(2.0f));
    const wxString large = elideToFit(*frame, text, 150);
    EXPECT_LT(large.length(), small.length());
}

TEST_F(ElideToFit, GivesUpWhenFewerThanFourCharactersAreLeft) {
    // Narrower than "...": the text ends as "..." and is still too wide.
    const wxString fitted = elideToFit(*frame, "abcdefgh", 2);
    EXPECT_EQ(fitted, "...");
    EXPECT_GT(widthOf(fitted), 2);
    // Three characters are never shortened.
    EXPECT_EQ(elideToFit(*frame, "WWW", 1), "WWW");
}

TEST_F(ElideToFit, StopsAfter500Steps) {
    // Each step shortens by one character net (four off, three dots on).
    const wxString text(wxUniChar('x'), 2000);
    // At 10 pixels no prefix of 2,000 letters fits, so the step limit ends the loop: 2000 - 500 =
    // 1500 characters, the last three of them dots.
    const wxString fitted = elideToFit(*frame, text, 10);
    EXPECT_EQ(fitted.length(), 2000u - 500u);
    EXPECT_TRUE(fitted.EndsWith("..."));
}

} // namespace
