// The shared image of inactive tabs: loaded once per process from the working directory, and
// tiled 5 pixels at a time with the last tile moved left to end at the tab's inner edge.
// A program of its own, because the image holder loads only once per process: here it loads
// a made-up image whose columns all differ, so every tile's position shows in the pixels.

#include "harness/GuiHarness.h"
#include "ui/ResourceHolder.h"
#include "ui/TabStrip.h"

#include <gtest/gtest.h>

#include <wx/dc.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <string>
#include <vector>

using gui::pixelAt;
using gui::Rgb;

namespace {

// The shared images of this test, as the program's context holds them.
// Never destroyed, so that no bitmap outlives the toolkit.
ResourceHolder& testImages() {
    static ResourceHolder* images = new ResourceHolder;
    return *images;
}

// Column c of the made-up tile has this colour (every row alike).
Rgb columnColour(int c, int shade) {
    return {20 + 40 * c, shade, 90};
}

void writeTile(const wxString& path, int shade) {
    wxImage tile(5, 17);
    for (int c = 0; c < 5; ++c) {
        const Rgb rgb = columnColour(c, shade);
        for (int r = 0; r < 17; ++r) {
            tile.SetRGB(c, r, rgb.r, rgb.g, rgb.b);
        }
    }
    ASSERT_TRUE(tile.SaveFile(path, wxBITMAP_TYPE_PNG));
}

// Draws a strip whose first tab (current) is 20 wide and whose second (inactive) is w wide.
wxImage drawWithInactiveWidth(int w) {
    TabStrip strip(nullptr, testImages());
    strip.setWidth(200);
    strip.setHeight(60);
    strip.setTop(10);
    strip.addTab("", nullptr)->width = 20;
    strip.addTab("", nullptr)->width = w;
    return gui::paintToImage(220, 80, [&](wxDC& dc) { strip.drawTabs(dc); });
}

constexpr int kInactiveLeft = 5 + 20 + 4;
constexpr int kTop = 10;

TEST(InactiveTabTiles, LoadOnceAndTileFlushWithTheRightEdge) {
    ResourceHolder& holder = testImages();

    // Used before start-up loaded it: no image, no tiles, no complaint.
    ASSERT_FALSE(holder.loaded());
    EXPECT_FALSE(holder.inactiveTabImage().IsOk());
    wxImage bare = drawWithInactiveWidth(12);
    EXPECT_EQ(pixelAt(bare, kInactiveLeft + 3, kTop + 1), (Rgb{255, 255, 255}));

    // A made-up installation folder.
    const wxString previous = wxGetCwd();
    const wxString folder = wxFileName::CreateTempFileName("hl-tiles");
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder + "/Data/Graphics", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    writeTile(folder + "/Data/Graphics/ButtonIA.png", 160);
    ASSERT_TRUE(wxSetWorkingDirectory(folder));

    holder.load();
    EXPECT_TRUE(holder.loaded());
    ASSERT_TRUE(holder.inactiveTabImage().IsOk());
    EXPECT_EQ(holder.inactiveTabImage().GetWidth(), 5);

    // Loading again reads nothing, even if the file changed.
    writeTile(folder + "/Data/Graphics/ButtonIA.png", 20);
    holder.load();
    wxImage kept = holder.inactiveTabImage().ConvertToImage();
    EXPECT_EQ(pixelAt(kept, 0, 0), columnColour(0, 160));

    struct Case {
        int width;
        std::vector<int> tileOffsets; // from the tab's left edge L
    };
    const std::vector<Case> cases = {
        {12, {1, 6, 8}}, // the last tile moved left from 11 to end at L + 12
        {10, {1, 6}},    // fits exactly
        {15, {1, 6, 11}}, {13, {1, 6, 9}}, {16, {1, 6, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("inner width " + std::to_string(c.width));
        wxImage image = drawWithInactiveWidth(c.width);
        gui::saveImage("ui_tab_tiles_width_" + std::to_string(c.width), image);
        for (int dx = 1; dx <= c.width; ++dx) {
            int column = -1; // the last tile drawn over this pixel wins
            for (int offset : c.tileOffsets) {
                if (dx >= offset && dx < offset + 5) {
                    column = dx - offset;
                }
            }
            ASSERT_GE(column, 0) << "no tile covers L + " << dx;
            SCOPED_TRACE("L + " + std::to_string(dx));
            // Rows y + 1 and y + 2 lie above the tab's outlines.
            EXPECT_EQ(pixelAt(image, kInactiveLeft + dx, kTop + 1), columnColour(column, 160));
            EXPECT_EQ(pixelAt(image, kInactiveLeft + dx, kTop + 2), columnColour(column, 160));
        }
        // Nothing right of the tab's inner edge but the outline and the gap.
        EXPECT_EQ(pixelAt(image, kInactiveLeft + c.width + 1, kTop + 1), (Rgb{255, 255, 255}));
    }

    wxSetWorkingDirectory(previous);
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

} // namespace
