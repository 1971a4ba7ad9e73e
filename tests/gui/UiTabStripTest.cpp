// TabStrip: tabs and pages, clicks with their odd edges, and the drawing at the exact
// coordinates of the design, read back from a bitmap and from the screen.

#include "harness/GuiHarness.h"
#include "ui/BasePanel.h"
#include "ui/BaseScrolledWindow.h"
#include "ui/ResourceHolder.h"
#include "ui/TabStrip.h"
#include "ui/Textbox.h"

#include <gtest/gtest.h>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

using gui::pixelAt;
using gui::Rgb;

namespace {

// The shared images of these tests, as the program's context holds them.
// Never destroyed, so that no bitmap outlives the toolkit.
ResourceHolder& testImages() {
    // The function-local static is built on the first call, so every test in this program shares
    // one holder and whatever its load() has put into it.
    static ResourceHolder* images = new ResourceHolder;
    return *images;
}

// Colours the pixel probes expect: kWhite is the cleared background, kPage fills the frame and the
// current tab, kOutline draws the frame and the current tab's lines, and kOuter and kInner are the
// two outlines of an inactive tab.
const Rgb kWhite{255, 255, 255};
const Rgb kPage{243, 243, 243};
const Rgb kOutline{100, 100, 100};
const Rgb kOuter{76, 76, 76};
const Rgb kInner{179, 179, 179};

// The owner's paint and drawToImage both use this 8-point font, so the tab widths measured on the
// screen and in a bitmap come from the same text extents.
wxFont smallFont() {
    return wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

// The role the project list plays: a panel owning a scrolled area in which a strip is drawn,
// forwarding presses in virtual coordinates.
class StripOwner : public BasePanel, public ScrolledAreaOwner {
public:
    // The area is as large as the panel and scrolls only vertically at one pixel per unit over a
    // virtual height of 1000, so a view start of n units is an offset of n pixels.
    explicit StripOwner(wxWindow* parent) : BasePanel(parent, 460, 320) {
        area = new BaseScrolledWindow(this, wxPoint(0, 0));
        area->SetSize(460, 320);
        area->SetScrollRate(0, 1);
        area->SetVirtualSize(460, 1000);
        strip = std::make_unique<TabStrip>(area, testImages());
    }
    // Clearing to white first is why every probe outside the strip reads kWhite on the screen;
    // draws counts the paints so a test can wait for the first one.
    void drawScrolledArea(wxDC& dc) override {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(smallFont());
        strip->drawTabs(dc);
        ++draws;
    }
    // The strip's tabs are laid out in virtual coordinates, so the press is copied with its
    // position unscrolled before the strip sees it; the refresh then redraws the tabs with the new
    // current one.
    void scrolledAreaLeftDown(wxMouseEvent& event) override {
        wxMouseEvent virtualEvent(event);
        const wxPoint at = area->CalcUnscrolledPosition(event.GetPosition());
        virtualEvent.m_x = at.x;
        virtualEvent.m_y = at.y;
        strip->clickAt(virtualEvent);
        area->Refresh();
    }

    BaseScrolledWindow* area;
    // Held here rather than as a child window, so a test can destroy the strip on its own by
    // resetting it while the area and the pages' parent stay alive.
    std::unique_ptr<TabStrip> strip;
    int draws = 0;
};

class TabStripTest : public ::testing::Test {
protected:
    // load runs before every test, but only the first call reads anything, as UiTabTilesTest
    // checks.
    void SetUp() override {
        testImages().load(); // as start-up does
        frame_ = new wxFrame(nullptr, wxID_ANY, "tabs", wxDefaultPosition, wxSize(460, 320));
        owner_ = new StripOwner(frame_);
        strip_ = owner_->strip.get();
        // The page geometry expected below comes from width 300 and height 100: a page at top 100
        // lands at y 118 and is 81 high, that is 100 - 18 - 1, so those numbers take kTabHeight as
        // 18.
        strip_->setWidth(300);
        strip_->setHeight(100);
    }
    void TearDown() override { gui::destroyAndWait(frame_); }

    // Pages are children of the same scrolled area the strip was given, so their positions are
    // window coordinates of that area. The label only makes a page recognisable in screenshots.
    wxWindow* newPage(const wxString& text) {
        auto* p = new wxPanel(owner_->area, wxID_ANY);
        new wxStaticText(p, wxID_ANY, text, wxPoint(8, 8));
        return p;
    }
    // The image is 400 x 130 so it holds the whole 300-wide strip at x 5 and the tab row above it;
    // the probes read its background as kWhite.
    wxImage drawToImage(int w = 400, int h = 130) {
        return gui::paintToImage(w, h, [&](wxDC& dc) {
            dc.SetFont(smallFont());
            strip_->drawTabs(dc);
        });
    }
    // Only the type and the position are set; clickAt receives this event directly, without any
    // window or scrolling in between.
    static wxMouseEvent pressAt(int x, int y) {
        wxMouseEvent event(wxEVT_LEFT_DOWN);
        event.m_x = x;
        event.m_y = y;
        return event;
    }

    wxFrame* frame_ = nullptr;
    StripOwner* owner_ = nullptr;
    TabStrip* strip_ = nullptr;
};

// A fresh strip has no position, no tabs and no current page.
TEST_F(TabStripTest, StartsEmpty) {
    EXPECT_FALSE(strip_->visible());
    EXPECT_EQ(strip_->x(), 0);
    EXPECT_EQ(strip_->y(), 0);
    EXPECT_EQ(strip_->currentTab(), nullptr);
    strip_->showPage(); // no tab: nothing to show, nothing to crash
    strip_->hidePage();
    strip_->clickAt(pressAt(3, 3));
    EXPECT_EQ(strip_->currentTab(), nullptr);
}

// The first tab added becomes current and its page is placed one pixel inside the frame, just
// under the tab row, with one pixel left free on the left, right and bottom for the outline.
TEST_F(TabStripTest, OneTabIsCurrentWithItsPageShownAtOnce) {
    wxWindow* hours = newPage("hours");
    TabStrip::Tab* tab = strip_->addTab("Hours", hours);
    EXPECT_EQ(strip_->currentTab(), tab);
    EXPECT_EQ(tab->width, 0); // measured when first drawn
    EXPECT_TRUE(hours->IsShown());
    EXPECT_FALSE(strip_->visible()); // shown without showPage
    EXPECT_EQ(hours->GetPosition(), wxPoint(1, TabStrip::kTabHeight));
    EXPECT_EQ(hours->GetSize(), wxSize(300 - 2, 100 - TabStrip::kTabHeight - 1));

    // Later tabs do not take over; their pages stay hidden until they are selected.
    wxWindow* extra = newPage("extra");
    TabStrip::Tab* second = strip_->addTab("Extra", extra);
    EXPECT_EQ(strip_->currentTab(), tab);
    EXPECT_FALSE(extra->IsShown());

    EXPECT_TRUE(strip_->selectTab(second));
    EXPECT_EQ(strip_->currentTab(), second);
    EXPECT_FALSE(hours->IsShown());
    EXPECT_TRUE(extra->IsShown());
}

// selectTab returns false for a null tab and for one owned by another strip, and leaves both
// strips' pages as they were.
TEST_F(TabStripTest, SelectingATabOfAnotherStripChangesNothing) {
    wxWindow* hours = newPage("hours");
    TabStrip::Tab* tab = strip_->addTab("Hours", hours);
    TabStrip other(owner_->area, testImages());
    other.setWidth(200);
    other.setHeight(60);
    wxWindow* foreignPage = newPage("foreign");
    TabStrip::Tab* foreign = other.addTab("Foreign", foreignPage);

    EXPECT_FALSE(strip_->selectTab(foreign));
    EXPECT_FALSE(strip_->selectTab(nullptr));
    EXPECT_EQ(strip_->currentTab(), tab);
    EXPECT_TRUE(hours->IsShown());
    EXPECT_TRUE(foreignPage->IsShown()); // still its own strip's current page
}

// A width of 0 means the tab has not been measured yet; drawing sets it to the label's extent plus
// 6, but never below 15, which is why "i" gets exactly 15.
TEST_F(TabStripTest, TabWidthIsMeasuredOnceWithAMinimum) {
    TabStrip::Tab* narrow = strip_->addTab("i", nullptr);
    TabStrip::Tab* wide = strip_->addTab("Registered hours", nullptr);
    drawToImage();
    EXPECT_EQ(narrow->width, 15);
    wxBitmap probe(10, 10);
    wxMemoryDC measure(probe);
    measure.SetFont(smallFont());
    const int measured = measure.GetTextExtent("Registered hours").x + 6;
    EXPECT_EQ(wide->width, measured);

    // Kept afterwards, even if the context's font changes.
    gui::paintToImage(400, 130, [&](wxDC& dc) {
        dc.SetFont(smallFont().Scaled(2.0f));
        strip_->drawTabs(dc);
    });
    EXPECT_EQ(wide->width, measured);
}

// Every width is still 0, so neither press reaches a tab; the current tab stays the first one.
TEST_F(TabStripTest, ClickBeforeTheStripWasDrawnDoesNothing) {
    TabStrip::Tab* first = strip_->addTab("Hours", nullptr);
    strip_->addTab("Extra", nullptr);
    strip_->clickAt(pressAt(200, 5)); // would be on the second tab once drawn
    strip_->clickAt(pressAt(60, 5));
    EXPECT_EQ(strip_->currentTab(), first);
}

// The cases pin down the hit test: a tab answers up to L + width + 4, so a takes x 5..49 (5 + 40 +
// 4) although b is drawn from 49, and b takes 50..83 (49 + 30 + 4). Presses left of the strip or
// above it fall to the first tab, and presses at y + 18 or lower, in the page, do nothing.
TEST_F(TabStripTest, ClicksSelectByTheTabsRightEdges) {
    strip_->setTop(10); // x 5, y 10
    TabStrip::Tab* a = strip_->addTab("A", nullptr);
    TabStrip::Tab* b = strip_->addTab("B", nullptr);
    a->width = 40; // a covers x 5..46, the gap 47..48; b starts at 49
    b->width = 30; // b covers 49..80, its gap 81..82
    struct Case {
        const char* what;
        int px, py;
        TabStrip::Tab* start;
        TabStrip::Tab* expected;
    };
    const std::vector<Case> cases = {
        {"inside the first tab", 20, 15, b, a},
        {"on the first tab's right outline", 46, 15, b, a},
        {"last pixel of the 4 after the first tab", 5 + 44, 15, b, a},
        {"the pixel after that is the second tab", 5 + 45, 15, a, b},
        {"inside the second tab", 60, 15, a, b},
        {"last pixel of the 4 after the second tab", 5 + 78, 15, a, b},
        {"right of the last tab selects nothing", 5 + 79, 15, a, a},
        {"far right selects nothing", 390, 15, b, b},
        {"left of x selects the first tab", 2, 15, b, a},
        {"far left selects the first tab", -50, 15, b, a},
        {"above the strip still counts", 20, 0, b, a},
        {"in the page area does nothing", 20, 10 + 18, b, b},
        {"deep in the page area does nothing", 60, 80, a, a},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case first makes start current, chosen unlike expected wherever a change is
        // expected, so a press that does nothing fails the case.
        ASSERT_TRUE(strip_->selectTab(c.start));
        strip_->clickAt(pressAt(c.px, c.py));
        EXPECT_EQ(strip_->currentTab(), c.expected);
    }
}

TEST_F(TabStripTest, PagesFollowShowHideAndSetTop) {
    wxWindow* hours = newPage("hours");
    strip_->addTab("Hours", hours);
    // hidePage hides the current page and clears visible().
    strip_->hidePage();
    EXPECT_FALSE(strip_->visible());
    EXPECT_FALSE(hours->IsShown());

    // setTop moves the page but neither shows nor resizes it.
    hours->SetSize(10, 10);
    // The strip's x is 5 whatever the top, and the page goes to (5 + 1, 100 + 18) = (6, 118).
    strip_->setTop(100);
    EXPECT_EQ(strip_->x(), 5);
    EXPECT_EQ(strip_->y(), 100);
    EXPECT_EQ(hours->GetPosition(), wxPoint(6, 118));
    EXPECT_EQ(hours->GetSize(), wxSize(10, 10));
    EXPECT_FALSE(hours->IsShown());

    strip_->showPage();
    EXPECT_TRUE(strip_->visible());
    EXPECT_TRUE(hours->IsShown());
    EXPECT_EQ(hours->GetPosition(), wxPoint(6, 118));
    // showPage shows the page and sizes it again to 300 - 2 by 100 - 18 - 1.
    EXPECT_EQ(hours->GetSize(), wxSize(298, 81));
}

TEST_F(TabStripTest, PagePositionsAreWindowPositionsOfTheScrolledArea) {
    gui::showAt(frame_, wxPoint(0, 0));
    wxWindow* hours = newPage("hours");
    wxWindow* extra = newPage("extra");
    TabStrip::Tab* first = strip_->addTab("Hours", hours);
    TabStrip::Tab* second = strip_->addTab("Extra", extra);

    const int n = 40;
    // The view scrolls down by 40 pixels, so a page at virtual y 118 belongs at window y 78.
    owner_->area->Scroll(0, n);
    gui::pump();
    // With a scroll rate of 1 the view start in units equals the offset in pixels.
    ASSERT_EQ(owner_->area->GetViewStart(), wxPoint(0, n));

    strip_->setTop(100);
    EXPECT_EQ(hours->GetPosition(), wxPoint(6, 118 - n));
    EXPECT_TRUE(strip_->selectTab(second));
    EXPECT_EQ(extra->GetPosition(), wxPoint(6, 118 - n));
    // A page keeps its position when the area scrolls on, until the owner places it again.
    owner_->area->Scroll(0, 0);
    gui::pump();
    // Selecting places the page again using the current scroll, which is 0 again here, so it lands
    // back at y 118.
    EXPECT_TRUE(strip_->selectTab(first));
    EXPECT_EQ(hours->GetPosition(), wxPoint(6, 118));
}

// The weak references become null once their windows are deleted. The pages are still children of
// the area, so only the strip's destructor can delete them before the frame goes.
TEST_F(TabStripTest, DestroyingTheStripDeletesItsPages) {
    wxWeakRef<wxWindow> hours(newPage("hours"));
    wxWeakRef<wxWindow> extra(newPage("extra"));
    strip_->addTab("Hours", hours);
    strip_->addTab("Extra", extra);
    owner_->strip.reset();
    EXPECT_FALSE(hours);
    EXPECT_FALSE(extra);
}

// Coordinates of the design: strip at x 5, y 10; tab A current (L 5, w 40), tab B inactive
// (L 49, w 30).
TEST_F(TabStripTest, DrawsCurrentAndInactiveTabsAndTheFrame) {
    strip_->setTop(10);
    const int x = 5, y = 10;
    TabStrip::Tab* a = strip_->addTab("A", nullptr);
    TabStrip::Tab* b = strip_->addTab("B", nullptr);
    // The widths are fixed by hand, so every coordinate below holds whatever the label font
    // measures.
    a->width = 40;
    b->width = 30;
    wxImage image = drawToImage();
    gui::saveImage("ui_tabstrip_bitmap", image);

    struct Probe {
        const char* what;
        int px, py;
        Rgb expected;
    };
    // Tab A's outline takes columns L to L + 41 (width + 1), and two gap columns follow, so B's L
    // is 5 + 40 + 4 = 49.
    const int la = x, lb = x + 44;
    const std::vector<Probe> probes = {
        // frame at (x, y + 17), 300 x 83
        {"frame left", x, y + 50, kOutline},
        {"frame right", x + 299, y + 50, kOutline},
        {"frame bottom", x + 150, y + 99, kOutline},
        {"frame top beyond the tabs", x + 200, y + 17, kOutline},
        {"frame inside", x + 150, y + 50, kPage},
        {"outside the frame", x + 301, y + 50, kWhite},
        // current tab
        {"current fill", la + 30, y + 8, kPage},
        {"current top line", la + 20, y + 1, kOutline},
        {"above the current tab", la + 20, y, kWhite},
        {"current left line", la, y + 10, kOutline},
        {"current right line", la + 41, y + 10, kOutline},
        {"current tab opens into the frame", la + 20, y + 17, kPage},
        {"gap between the tabs", la + 42, y + 10, kWhite},
        {"gap between the tabs, second pixel", la + 43, y + 10, kWhite},
        // inactive tab
        {"inactive outer top", lb + 20, y + 3, kOuter},
        {"inactive outer left", lb, y + 10, kOuter},
        {"inactive outer right", lb + 31, y + 10, kOuter},
        {"inactive outer bottom over the frame line", lb + 20, y + 17, kOuter},
        {"inactive inner top", lb + 20, y + 4, kInner},
        {"inactive inner left", lb + 1, y + 10, kInner},
        {"inactive inner right", lb + 30, y + 10, kInner},
        {"inactive inner bottom", lb + 20, y + 16, kInner},
        {"left of the inactive tab's outline", lb - 1, y + 10, kWhite},
        {"above the inactive tab", lb + 20, y, kWhite},
        // Lines end just before their end points and corners are whole pixels, so nothing
        // pokes out of an outline or softens where two outlines meet.
        {"frame top left corner", x, y + 17, kOutline},
        {"frame bottom right corner", x + 299, y + 99, kOutline},
        {"frame inside its bottom right corner", x + 298, y + 98, kPage},
        {"below the frame", x + 150, y + 100, kWhite},
        {"current top line's left end", la, y + 1, kOutline},
        {"current top line's right end", la + 41, y + 1, kOutline},
        {"right of the current top line", la + 42, y + 1, kWhite},
        {"current fill's bottom left over the frame line", la + 1, y + 17, kPage},
        {"current fill's bottom right over the frame line", la + 40, y + 17, kPage},
        {"current left line ends on the frame line", la, y + 17, kOutline},
        {"nothing of the current right line in the page", la + 41, y + 18, kPage},
        {"inactive outer top's left end", lb, y + 3, kOuter},
        {"inactive outer top's right end", lb + 31, y + 3, kOuter},
        {"inactive outer bottom under the inner left line", lb + 1, y + 17, kOuter},
        {"inactive outer bottom under the inner right line", lb + 30, y + 17, kOuter},
        {"inactive outer bottom's right end", lb + 31, y + 17, kOuter},
        {"inactive inner bottom's ends", lb + 29, y + 16, kInner},
        {"nothing of the inactive left line in the page", lb, y + 18, kPage},
        {"nothing of the inactive right line in the page", lb + 31, y + 18, kPage},
    };
    // The trace names the probe, and the message gives its coordinates, so a failing pixel is easy
    // to find in the saved bitmap.
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(pixelAt(image, p.px, p.py), p.expected) << "at (" << p.px << ", " << p.py << ")";
    }

    // Labels at (L + 5, y + 3) in the context's text colour (black here).
    auto darkIn = [&](int left, int right) {
        // darkIn returns the smallest green value in columns [left, right) over rows y + 5 to y +
        // 14. A black label pulls it below 80, while a stretch with no text keeps the fill value,
        // 243 for kPage.
        int darkest = 255;
        for (int px = left; px < right; ++px) {
            for (int py = y + 5; py < y + 15; ++py) {
                darkest = std::min(darkest, pixelAt(image, px, py).g);
            }
        }
        return darkest;
    };
    EXPECT_LT(darkIn(la + 5, la + 15), 80);
    EXPECT_LT(darkIn(lb + 5, lb + 15), 80);
    EXPECT_EQ(darkIn(la + 1, la + 4), kPage.g); // nothing left of the label
}

TEST_F(TabStripTest, InactiveTabsAreTiledWithTheSharedImage) {
    const wxBitmap& tile = testImages().inactiveTabImage();
    // The holder has no image when the file was not found at load.
    if (!tile.IsOk()) {
        GTEST_SKIP() << "Data/Graphics/ButtonIA.png is not there";
    }
    ASSERT_EQ(tile.GetWidth(), 5);
    strip_->setTop(10);
    TabStrip::Tab* a = strip_->addTab("A", nullptr);
    TabStrip::Tab* b = strip_->addTab("B", nullptr);
    a->width = 40;
    b->width = 30;
    wxImage image = drawToImage();
    // Drawn over white, so compare with the tile composed over white.
    wxImage expected =
        gui::paintToImage(5, tile.GetHeight(), [&](wxDC& dc) { dc.DrawBitmap(tile, 0, 0, false); });
    // B's inner width of 30 is a multiple of 5, so no tile has to move left to end flush, and
    // column (px - lb - 1) % 5 holds for every pixel; for example px = lb + 2 reads column 1 of
    // the tile.
    const int lb = 5 + 44, y = 10;
    for (int px = lb + 2; px <= lb + 29; ++px) {
        SCOPED_TRACE(px);
        const int column = (px - lb - 1) % 5;
        EXPECT_EQ(pixelAt(image, px, y + 1), pixelAt(expected, column, 0));
        EXPECT_EQ(pixelAt(image, px, y + 2), pixelAt(expected, column, 1));
    }
}

// A real window and a real pointer: the click reaches the strip only through the owner's
// forwarding.
TEST_F(TabStripTest, OnScreenTabsFollowRealClicks) {
    strip_->setTop(10);
    wxWindow* hours = newPage("Hours page");
    Textbox* total = Textbox::withHint("0.00", hours);
    total->SetSize(85, 4, 60, 24);
    total->SetValue("7.50");
    wxWindow* remark = newPage("Remark page");
    wxWindow* extra = newPage("Extra page");
    strip_->addTab("Hours", hours);
    TabStrip::Tab* second = strip_->addTab("Remark", remark);
    strip_->addTab("i", extra);
    strip_->showPage();
    gui::showAt(frame_, wxPoint(0, 0));
    // Waiting until the second tab's width is set ensures the tabs were measured by an on-screen
    // paint before a click position is computed from them.
    ASSERT_TRUE(
        gui::waitFor("the strip drawn", [&] { return owner_->draws > 0 && second->width > 0; }));
    ASSERT_TRUE(gui::waitFor("the tab outlines on the screen", [&] {
        wxImage shown = gui::grabClientArea(owner_->area);
        // (5, 20) lies on tab A's left line and (25, 11) on its top line; both are kOutline only
        // while A is drawn as the current tab.
        return pixelAt(shown, 5, 10 + 10) == kOutline && pixelAt(shown, 5 + 20, 10 + 1) == kOutline;
    }));
    gui::saveScreenshot("ui_tabstrip_first_tab", frame_);

    // A real click on the second tab, through the owner's forwarding.
    const int secondLeft = 5 + strip_->tabs()[0]->width + 4;
    gui::clickOn(owner_->area, wxPoint(secondLeft + 8, 10 + 8));
    ASSERT_TRUE(
        gui::waitFor("the second tab current", [&] { return strip_->currentTab() == second; }));
    EXPECT_TRUE(remark->IsShown());
    EXPECT_FALSE(hours->IsShown());
    ASSERT_TRUE(gui::waitFor("the second tab drawn as current", [&] {
        wxImage shown = gui::grabClientArea(owner_->area);
        // B's top line at y + 1 is drawn as the current one, and A at (7, 13) now shows an
        // inactive tab's outer top line at y + 3.
        return pixelAt(shown, secondLeft + 2, 10 + 1) == kOutline &&
               pixelAt(shown, 5 + 2, 10 + 3) == kOuter;
    }));
    gui::saveScreenshot("ui_tabstrip_second_tab", frame_);
}

} // namespace
