// Lines and outlines on exact pixels: start point in, end point out, in either direction,
// whatever the toolkit's pens would anti-alias.

#include "harness/GuiHarness.h"
#include "ui/PixelDrawing.h"

#include <gtest/gtest.h>

#include <wx/dc.h>

#include <string>
#include <vector>

using gui::pixelAt;
using gui::Rgb;

namespace {

// kInk and kInkRgb hold the same values, so inked can compare exactly. Any blended pixel shows up
// as '?'.
const wxColour kInk(76, 76, 76);
const Rgb kInkRgb{76, 76, 76};
const Rgb kWhite{255, 255, 255};

// The pixels of row (or column) `fixed` from 0 to 19 that carry ink, as a string of '#' and '.'.
std::string inked(const wxImage& image, bool row, int fixed) {
    std::string marks;
    for (int i = 0; i < 20; ++i) {
        const Rgb p = row ? pixelAt(image, i, fixed) : pixelAt(image, fixed, i);
        marks += p == kInkRgb ? '#' : p == kWhite ? '.' : '?';
    }
    return marks;
}

TEST(PixelDrawing, LinesCoverTheStartAndStopBeforeTheEnd) {
    struct Case {
        const char* what;
        wxPoint from, to;
        bool row;
        int fixed;
        const char* expected;
    };
    // Each line covers its start point and stops one pixel short of its end. From (3,5) to (9,5)
    // that fills 3..8, and from (9,5) to (3,5) it fills 4..9. When the start equals the end,
    // nothing is drawn.
    const std::vector<Case> cases = {
        {"to the right", {3, 5}, {9, 5}, true, 5, "...######..........."},
        {"to the left", {9, 5}, {3, 5}, true, 5, "....######.........."},
        {"down", {4, 2}, {4, 8}, false, 4, "..######............"},
        {"up", {4, 8}, {4, 2}, false, 4, "...######..........."},
        {"one pixel", {6, 6}, {7, 6}, true, 6, "......#............."},
        {"a point draws nothing", {6, 6}, {6, 6}, true, 6, "...................."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxImage image =
            gui::paintToImage(20, 20, [&](wxDC& dc) { drawPixelLine(dc, kInk, c.from, c.to); });
        EXPECT_EQ(inked(image, c.row, c.fixed), c.expected);
        // Nothing beside the line either.
        EXPECT_EQ(inked(image, c.row, c.fixed + 1), "....................");
    }
}

TEST(PixelDrawing, OutlinedRectangleKeepsToItsPixels) {
    const wxImage image = gui::paintToImage(20, 20, [&](wxDC& dc) {
        // wxRect(2,3,6,5) covers x 2..7 and y 3..7. The outline fills those edges exactly, and the
        // interior gets the fill colour (243), which inked shows as '?'.
        drawOutlinedRectangle(dc, kInk, wxColour(243, 243, 243), wxRect(2, 3, 6, 5));
    });
    EXPECT_EQ(inked(image, true, 2), "....................");
    EXPECT_EQ(inked(image, true, 3), "..######............");
    EXPECT_EQ(inked(image, true, 4), "..#????#............"); // filled inside
    EXPECT_EQ(pixelAt(image, 4, 5), (Rgb{243, 243, 243}));
    EXPECT_EQ(inked(image, true, 7), "..######............");
    EXPECT_EQ(inked(image, true, 8), "....................");
}

// A thick coloured pen and a brush are set first, and after both line kinds and a rectangle they
// must still be the context's pen and brush.
TEST(PixelDrawing, LeavesTheContextsPenAndBrush) {
    gui::paintToImage(10, 10, [&](wxDC& dc) {
        const wxPen pen(wxColour(1, 2, 3), 2);
        const wxBrush brush(wxColour(4, 5, 6));
        dc.SetPen(pen);
        dc.SetBrush(brush);
        drawPixelLine(dc, kInk, {1, 1}, {5, 1});
        drawPixelLine(dc, kInk, {1, 1}, {5, 5}); // slanted: a plain pen
        drawOutlinedRectangle(dc, kInk, kInk, wxRect(0, 0, 4, 4));
        EXPECT_EQ(dc.GetPen(), pen);
        EXPECT_EQ(dc.GetBrush(), brush);
    });
}

} // namespace
