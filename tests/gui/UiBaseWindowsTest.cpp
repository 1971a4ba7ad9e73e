// BaseFrame, BasePanel and BaseScrolledWindow in a real X server: titles, destruction on a
// close request, event routing into the hooks, and painting (read back from the screen).

#include "harness/GuiHarness.h"
#include "ui/BaseFrame.h"
#include "ui/BasePanel.h"
#include "ui/BaseScrolledWindow.h"

#include <gtest/gtest.h>

#include <wx/dc.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

using gui::pixelAt;
using gui::Rgb;

namespace {

// kOrange is the frame's fill in PaintingFrame::draw, and kTabPage is the grey that
// PaintingPanel::draw uses.
const Rgb kOrange{255, 153, 51};
const Rgb kTabPage{243, 243, 243};

// A frame that fills itself with one colour and hosts a panel of another.
class PaintingPanel : public BasePanel {
public:
    // destroyed may be null, in which case the destructor records nothing; otherwise it sets the
    // flag, so a test can see that the panel died along with its frame.
    PaintingPanel(wxWindow* parent, int w, int h, bool* destroyed)
        : BasePanel(parent, w, h), destroyed_(destroyed) {}
    ~PaintingPanel() override {
        if (destroyed_) {
            *destroyed_ = true;
        }
    }
    // Fills the whole client area and counts the calls, so a test can wait for the first paint
    // before it reads pixels.
    void draw(wxDC& dc) override {
        dc.SetBrush(wxBrush(wxColour(243, 243, 243)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
        ++draws;
    }
    // Presses and size events are kept in arrival order; the tests read the first press and the
    // last size.
    void onLeftDown(wxMouseEvent& event) override { presses.push_back(event.GetPosition()); }
    void onSize(wxSizeEvent& event) override { sizes.push_back(event.GetSize()); }

    int draws = 0;
    std::vector<wxPoint> presses;
    std::vector<wxSize> sizes;

private:
    bool* destroyed_;
};

// hostPanel stores the panel in the inherited panel_, which BaseFrame::panel() reports;
// clientWidth and clientHeight expose BaseFrame's cached client size, which one test compares with
// GetClientSize.
class PaintingFrame : public BaseFrame {
public:
    explicit PaintingFrame(const wxString& title) : BaseFrame(title) {}
    void hostPanel(PaintingPanel* panel) { panel_ = panel; }
    void draw(wxDC& dc) override {
        dc.SetBrush(wxBrush(wxColour(255, 153, 51)));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
    }
    void onLeftDown(wxMouseEvent& event) override { presses.push_back(event.GetPosition()); }
    int clientWidth() const { return clientWidth_; }
    int clientHeight() const { return clientHeight_; }

    std::vector<wxPoint> presses;
};

// Each case starts from a fresh frame and applies its steps in order, checking the composed title,
// the real window title and the stored subtitle after every step. clearSubtitle composes the title
// even when no subtitle was set, which turns shownTitle from "" into the base title.
TEST(BaseFrameTitle, ComposesTitleAndSubtitle) {
    struct Step {
        const char* action; // "title", "subtitle" or "clear"
        const char* text;
        const char* shown;
        const char* subtitle;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"subtitle", {{"subtitle", "Settings", "Horalux Desktop - Settings", "Settings"}}},
        {"empty subtitle keeps the separator", {{"subtitle", "", "Horalux Desktop - ", ""}}},
        {"new title drops the subtitle",
         {{"subtitle", "Week 12", "Horalux Desktop - Week 12", "Week 12"},
          {"title", "Horalux - Settings", "Horalux - Settings", ""}}},
        {"clear without subtitle changes nothing", {{"clear", "", "Horalux Desktop", ""}}},
        {"clear after subtitle",
         {{"subtitle", "x", "Horalux Desktop - x", "x"}, {"clear", "", "Horalux Desktop", ""}}},
        {"subtitle replaces subtitle",
         {{"subtitle", "a", "Horalux Desktop - a", "a"},
          {"subtitle", "b", "Horalux Desktop - b", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* frame = new BaseFrame("Horalux Desktop");
        for (const Step& step : c.steps) {
            const std::string action = step.action;
            if (action == "title") {
                frame->setTitle(step.text);
            } else if (action == "subtitle") {
                frame->setSubtitle(step.text);
            } else {
                frame->clearSubtitle();
            }
            EXPECT_EQ(frame->shownTitle(), step.shown);
            EXPECT_EQ(frame->GetTitle(), step.shown);
            EXPECT_EQ(frame->subtitle(), step.subtitle);
        }
        gui::destroyAndWait(frame);
    }
}

// The size is fixed at 482x640 with no maximise box, yet the resize border is kept;
// wxBG_STYLE_PAINT means wx never erases the background, so the draw hook must cover it.
TEST(BaseFrame, StartsWithTheGivenTitleAndFixedSize) {
    auto* frame = new PaintingFrame("Horalux Desktop");
    EXPECT_EQ(frame->GetTitle(), "Horalux Desktop");
    EXPECT_EQ(frame->title(), "Horalux Desktop");
    EXPECT_EQ(frame->shownTitle(), ""); // nothing was composed yet
    EXPECT_EQ(frame->GetSize(), wxSize(482, 640));
    EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
    EXPECT_TRUE(frame->HasFlag(wxMINIMIZE_BOX));
    EXPECT_TRUE(frame->HasFlag(wxCLOSE_BOX));
    EXPECT_TRUE(frame->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(frame->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    EXPECT_EQ(frame->panel(), nullptr);
    EXPECT_EQ(wxSize(frame->clientWidth(), frame->clientHeight()), frame->GetClientSize());
    gui::destroyAndWait(frame);
}

// The base frame answers a close request by destroying itself, and its child panel goes with it;
// deletion is deferred, so the test polls until the weak reference turns null.
TEST(BaseFrame, CloseRequestDestroysFrameAndPanel) {
    bool panelDestroyed = false;
    auto* frame = new PaintingFrame("Horalux Desktop");
    auto* panel = new PaintingPanel(frame, 200, 200, &panelDestroyed);
    frame->hostPanel(panel);
    gui::showAt(frame, wxPoint(10, 10));

    // wxWeakRef becomes null when the frame is deleted, so it can be polled without touching freed
    // memory.
    wxWeakRef<wxFrame> alive(frame);
    EXPECT_TRUE(frame->Close(false)); // a request, which a plain frame cannot refuse
    ASSERT_TRUE(gui::waitFor("the frame to be deleted", [&] { return !alive; }));
    EXPECT_TRUE(panelDestroyed);
}

// The main window refuses close requests (it hides instead): a derived frame's own handler
// must take the request before the base's destroying one.
class HidingFrame : public BaseFrame {
public:
    HidingFrame() : BaseFrame("Horalux Desktop") {}
    int closeRequests = 0;

private:
    // The derived class's event table is searched before the base's, so this handler takes the
    // request first; Veto makes Close return false and keeps the frame alive.
    void handleClose(wxCloseEvent& event) {
        ++closeRequests;
        event.Veto();
        Hide();
    }
    wxDECLARE_EVENT_TABLE();
};

// clang-format off
wxBEGIN_EVENT_TABLE(HidingFrame, BaseFrame)
    EVT_CLOSE(HidingFrame::handleClose)
wxEND_EVENT_TABLE()
// clang-format on

TEST(BaseFrame, DerivedFrameCanTakeTheCloseRequest) {
    auto* frame = new HidingFrame;
    gui::showAt(frame, wxPoint(10, 10));
    wxWeakRef<wxFrame> alive(frame);
    EXPECT_FALSE(frame->Close(false));
    // Letting pending events run first means a deferred deletion would already have happened
    // before alive is checked.
    gui::settle();
    ASSERT_TRUE(alive);
    EXPECT_EQ(frame->closeRequests, 1);
    EXPECT_FALSE(frame->IsShown());
    gui::destroyAndWait(frame);
}

// A missing file leaves the icon empty without reporting anything; the real icon is tried only
// when the file exists in the working directory, and it must set both the stored icon and the
// window's icon.
TEST(BaseFrame, SetIconFromFile) {
    auto* frame = new BaseFrame("Horalux Desktop");
    frame->setIconFromFile("Data/Graphics/no-such-image.png"); // silently leaves it empty
    EXPECT_FALSE(frame->icon().IsOk());
    if (wxFileExists("Data/Graphics/hl.png")) {
        frame->setIconFromFile("Data/Graphics/hl.png");
        EXPECT_TRUE(frame->icon().IsOk());
        EXPECT_TRUE(frame->GetIcon().IsOk());
    }
    gui::destroyAndWait(frame);
}

TEST(BaseWindows, FramePaintAndPressesReachTheHooks) {
    auto* frame = new PaintingFrame("Horalux Desktop");
    gui::showAt(frame, wxPoint(20, 20));
    // The corner and a point deep inside are sampled, so the check holds only if the orange fills
    // the whole client area.
    ASSERT_TRUE(gui::waitFor("the frame's colour on the screen", [&] {
        wxImage shown = gui::grabClientArea(frame);
        return pixelAt(shown, 1, 1) == kOrange && pixelAt(shown, 300, 500) == kOrange;
    }));
    gui::saveScreenshot("ui_base_frame", frame);

    // A click at a client position must reach onLeftDown with that same position.
    gui::clickOn(frame, wxPoint(300, 250));
    ASSERT_TRUE(gui::waitFor("the frame's press", [&] { return !frame->presses.empty(); }));
    EXPECT_EQ(frame->presses.front(), wxPoint(300, 250));
    gui::destroyAndWait(frame);
}

TEST(BaseWindows, PanelPaintPressesAndSizeReachTheHooks) {
    auto* frame = new PaintingFrame("Horalux Desktop");
    auto* panel = new PaintingPanel(frame, 200, 150, nullptr);
    frame->hostPanel(panel);
    // A new panel sits at the origin with its requested size, has no tab traversal, and paints its
    // own background.
    EXPECT_EQ(panel->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(panel->GetSize(), wxSize(200, 150));
    EXPECT_FALSE(panel->HasFlag(wxTAB_TRAVERSAL));
    EXPECT_EQ(panel->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    gui::showAt(frame, wxPoint(20, 20));
    ASSERT_TRUE(gui::waitFor("the panel to paint", [&] { return panel->draws > 0; }));
    // The frame gives its only child the whole client area.
    ASSERT_TRUE(gui::waitFor("the panel's colour on the screen", [&] {
        wxImage shown = gui::grabClientArea(panel);
        return pixelAt(shown, 1, 1) == kTabPage && pixelAt(shown, 150, 120) == kTabPage;
    }));
    gui::saveScreenshot("ui_base_frame_with_panel", frame);

    gui::clickOn(panel, wxPoint(30, 40));
    ASSERT_TRUE(gui::waitFor("the panel's press", [&] { return !panel->presses.empty(); }));
    EXPECT_EQ(panel->presses.front(), wxPoint(30, 40));
    EXPECT_TRUE(frame->presses.empty()); // consumed by the panel, not passed up

    // Showing and laying out the frame already produced size events, so they are cleared; SetSize
    // must then deliver a fresh one with exactly 240x160.
    panel->sizes.clear();
    panel->SetSize(240, 160);
    ASSERT_TRUE(gui::waitFor("the size hook", [&] { return !panel->sizes.empty(); }));
    EXPECT_EQ(panel->sizes.back(), wxSize(240, 160));

    gui::destroyAndWait(frame);
}

// A list-view-like owner: draws a red bar at a fixed virtual position of a tall area.
class ScrollOwner : public BasePanel, public ScrolledAreaOwner {
public:
    explicit ScrollOwner(wxWindow* parent) : BasePanel(parent, 300, 300) {
        area = new BaseScrolledWindow(this, wxPoint(10, 20));
        area->SetSize(200, 150);
        area->SetScrollRate(0, 1);
        area->SetVirtualSize(200, 1000);
    }
    void draw(wxDC& dc) override {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(wxPoint(0, 0), GetClientSize());
    }
    // Draws in virtual coordinates: a white page 1000 high and a red bar covering x 20 to 69 and y
    // 120 to 129.
    void drawScrolledArea(wxDC& dc) override {
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(0, 0, 200, 1000);
        dc.SetBrush(wxBrush(wxColour(200, 0, 0)));
        dc.DrawRectangle(20, kBarTop, 50, 10);
        ++areaDraws;
    }
    void scrolledAreaLeftDown(wxMouseEvent& event) override {
        presses.push_back(event.GetPosition());
    }

    static constexpr int kBarTop = 120;
    BaseScrolledWindow* area;
    int areaDraws = 0;
    std::vector<wxPoint> presses;
};

TEST(BaseScrolledWindow, DrawsShiftedByTheScrollPosition) {
    auto* frame = new BaseFrame("Horalux Desktop");
    auto* owner = new ScrollOwner(frame);
    // The area's parent and its owner are both the ScrollOwner, and only a vertical scrollbar is
    // allowed.
    EXPECT_EQ(owner->area->GetParent(), owner);
    EXPECT_EQ(owner->area->owner(), owner);
    EXPECT_EQ(owner->area->GetPosition(), wxPoint(10, 20));
    EXPECT_TRUE(owner->area->HasFlag(wxVSCROLL));
    EXPECT_FALSE(owner->area->HasFlag(wxHSCROLL));
    EXPECT_EQ(owner->area->GetBackgroundStyle(), wxBG_STYLE_PAINT);
    gui::showAt(frame, wxPoint(30, 30));

    const Rgb red{200, 0, 0};
    const Rgb white{255, 255, 255};
    // barAt(y) holds when row y is red while two rows above and eleven rows below are white, which
    // matches the 10-pixel bar with its top at window row y; x 40 lies inside the bar.
    auto barAt = [&](int windowY) {
        wxImage shown = gui::grabClientArea(owner->area);
        return pixelAt(shown, 40, windowY) == red && pixelAt(shown, 40, windowY - 2) == white &&
               pixelAt(shown, 40, windowY + 11) == white;
    };
    ASSERT_TRUE(gui::waitFor("the bar at its virtual position",
                             [&] { return barAt(ScrollOwner::kBarTop); }));
    gui::saveScreenshot("ui_scrolled_area_top", frame);

    // At one pixel per unit, scrolling 100 units moves the bar's top from virtual row 120 to
    // window row 20; Refresh makes the area repaint at the new offset.
    const int n = 100;
    owner->area->Scroll(0, n);
    owner->area->Refresh();
    ASSERT_TRUE(
        gui::waitFor("the bar n pixels higher", [&] { return barAt(ScrollOwner::kBarTop - n); }));
    gui::saveScreenshot("ui_scrolled_area_scrolled", frame);

    // The press lands while the area is scrolled by 100, so an unchanged position shows that no
    // virtual offset is added to it.
    gui::clickOn(owner->area, wxPoint(15, 25));
    ASSERT_TRUE(gui::waitFor("the forwarded press", [&] { return !owner->presses.empty(); }));
    EXPECT_EQ(owner->presses.front(), wxPoint(15, 25)); // window coordinates, as delivered

    gui::destroyAndWait(frame);
}

} // namespace
