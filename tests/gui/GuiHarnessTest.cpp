// The harness itself: what later GUI tests rely on. Built twice, once run without and once
// with a window manager; the window-manager checks skip themselves without one.

#include "harness/GuiHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/bmpbndl.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/taskbar.h>
#include <wx/testing.h>

namespace {

// EXPECT_NONFATAL_FAILURE passes only if the wx assertion becomes a single nonfatal gtest failure
// whose message contains the given text.
TEST(Harness, WxAssertionsFailTheTestInsteadOfOpeningADialog) {
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("no dialog, please"), "no dialog, please");
}

// wxTEST_DIALOG installs the expectation while the call runs, so the box is answered with No
// instead of waiting for a user; wxNO in answer shows the reply reached the caller.
TEST(Harness, ModalMessageBoxesAreAnsweredByTheTest) {
    int answer = 0;
    wxTEST_DIALOG(answer = wxMessageBox("Save the hours?", "Horalux Desktop", wxYES_NO),
                  wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_EQ(answer, wxNO);
}

// Needs a status tray host on the display; the icon part runs only when the PNG loads from the
// working directory, so a missing image skips it rather than failing.
TEST(Harness, TrayHostIsRunning) {
    EXPECT_TRUE(wxTaskBarIcon::IsAvailable());
    wxTaskBarIcon icon;
    wxIcon image;
    image.LoadFile("Data/Graphics/hl.png", wxBITMAP_TYPE_PNG);
    if (image.IsOk()) {
        EXPECT_TRUE(icon.SetIcon(wxBitmapBundle::FromBitmap(wxBitmap(image)), "Horalux Desktop"));
        gui::settle(300);
        gui::saveScreenshot("harness_tray");
        icon.RemoveIcon();
    }
}

// A frame filled with orange is shot twice: the whole screen must come out at the display's size,
// and the window shot at the frame's outer size.
TEST(Harness, ScreenshotsArePngFilesOfTheScreenOrAWindow) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "shot", wxDefaultPosition, wxSize(200, 120));
    frame->SetBackgroundColour(wxColour(255, 153, 51));
    gui::showAt(frame, wxPoint(50, 60));

    const std::string whole = gui::saveScreenshot("harness_screen");
    const std::string one = gui::saveScreenshot("harness_window", frame);
    ASSERT_FALSE(whole.empty());
    ASSERT_FALSE(one.empty());
    wxImage screen(whole, wxBITMAP_TYPE_PNG);
    wxImage window(one, wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(screen.IsOk());
    ASSERT_TRUE(window.IsOk());
    EXPECT_EQ(screen.GetSize(), wxGetDisplaySize());
    EXPECT_EQ(window.GetSize(), frame->GetSize());
    // The window shot covers the whole frame, so the sample point is offset by the client area's
    // origin to land inside the orange fill.
    const wxPoint client = frame->GetClientAreaOrigin();
    EXPECT_EQ(gui::pixelAt(window, client.x + 100, client.y + 60), (gui::Rgb{255, 153, 51}));
    gui::destroyAndWait(frame);
}

// Tests click and read pixels right after showAt: by then the window must be on the screen,
// also when a window manager maps it first.
TEST(Harness, ShowAtReturnsOnceTheWindowIsPainted) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "painted", wxDefaultPosition, wxSize(200, 120));
    auto* inside = new wxWindow(frame, wxID_ANY);
    int paints = 0;
    inside->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(inside);
        dc.SetBackground(wxBrush(wxColour(255, 153, 51)));
        dc.Clear();
        ++paints;
    });
    gui::showAt(frame, wxPoint(300, 200));
    // A paint count above zero shows that showAt waited for a paint event and not just for the
    // window to be mapped.
    EXPECT_GT(paints, 0);
    EXPECT_EQ(gui::pixelAt(gui::grabClientArea(inside), 100, 60), (gui::Rgb{255, 153, 51}));
    gui::destroyAndWait(frame);
}

// Activation is the window manager's job, so this test runs only with one; showing the second
// frame must take the focus from the first.
TEST(Harness, WindowManagerActivatesNewWindows) {
    if (!gui::windowManagerRunning()) {
        GTEST_SKIP() << "needs --window-manager";
    }
    auto* first = new wxFrame(nullptr, wxID_ANY, "first", wxDefaultPosition, wxSize(240, 160));
    auto* second = new wxFrame(nullptr, wxID_ANY, "second", wxDefaultPosition, wxSize(240, 160));
    gui::showAt(first, wxPoint(100, 100));
    ASSERT_TRUE(gui::waitFor("the first window active", [&] { return first->IsActive(); }));
    gui::showAt(second, wxPoint(200, 150));
    ASSERT_TRUE(gui::waitFor("the second window active", [&] { return second->IsActive(); }));
    EXPECT_FALSE(first->IsActive());
    gui::saveScreenshot("harness_window_manager");
    gui::destroyAndWait(second);
    gui::destroyAndWait(first);
}

} // namespace
