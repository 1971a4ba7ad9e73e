// The main window with the real week panel against the demo service, run once at the desktop's
// scale 1 and once at scale 2 (GDK_SCALE) on a 1280 x 1024 screen: the window never exceeds the
// work area, the list scrolls instead, Save and the bottom bar stay in view, and the balloon fits.
#include "hours/HoursWindowFixture.h"

#include "harness/GuiHarness.h"
#include "hours/panel/WeekPanel.h"
#include "l10n/Translations.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/Notices.h"
#include "mainwindow/TaskbarBaloon.h"
#include "mainwindow/WorkArea.h"
#include "platform/SessionBus.h"
#include "support/ShippedTexts.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/ProgramContext.h"
#include "ui/ToolkitDialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/display.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

namespace {

int scale() {
    const char* value = std::getenv("GDK_SCALE");
    return value != nullptr ? std::atoi(value) : 1;
}

// An image file as it looks laid over white (how the week panel draws its icons).
wxImage overWhite(const std::string& file) {
    wxImage image;
    if (!image.LoadFile(gui::sourceDir() + "/Data/Graphics/" + file, wxBITMAP_TYPE_PNG)) {
        return image;
    }
    wxImage flat(image.GetWidth(), image.GetHeight());
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int a = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
            auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
            flat.SetRGB(x, y, over(image.GetRed(x, y)), over(image.GetGreen(x, y)),
                        over(image.GetBlue(x, y)));
        }
    }
    return flat;
}

// The mean difference of two pictures of one size, per colour channel (0 to 255).
double meanDifference(const wxImage& a, const wxImage& b) {
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize()) {
        return 255;
    }
    long sum = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) {
            const gui::Rgb p = gui::pixelAt(a, x, y);
            const gui::Rgb q = gui::pixelAt(b, x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    }
    return static_cast<double>(sum) / (3.0 * a.GetWidth() * a.GetHeight());
}

wxRect workArea(const wxWindow* window) {
    const ScreenRect area = workAreaOf(window);
    return {area.x, area.y, area.width, area.height};
}

class ScaledWindow : public hourstest::HoursWindowTest {
protected:
    void TearDown() override {
        if (balloon_) {
            gui::destroyAndWait(balloon_.get());
        }
        if (main_) {
            gui::destroyAndWait(main_.get());
        }
        HoursWindowTest::TearDown();
    }

    // The main window in hours mode, as the program makes it, shown from the tray.
    void openMain() {
        PanelFactory panels = placeholderPanels();
        panels.hours = [this](BaseFrame& frame, int width, int height) {
            list_ = new WeekPanel(&frame,
                                  HoursDeps{*hours_, settings_, texts_, clock_, timers_, images_},
                                  width, height);
            return list_;
        };
        main_ = new MainFrame(context_, "Horalux", PanelKind::Hours, panels);
        main_->showFromTray();
        ASSERT_TRUE(gui::waitFor("the main window shown", [&] {
            return main_->IsShownOnScreen() && list_->saveButton()->IsShownOnScreen();
        }));
        gui::settle(300);
    }

    Webservice service_{settings_};
    Translations texts_ = hltest::shippedEnglishTexts(); // the program's own copy
    SessionBus bus_;
    ProgramNotices notices_{settings_, texts_, bus_};
    ToolkitDialogs dialogs_;
    ProgramContext context_{settings_, service_, texts_, images_, clock_, notices_, dialogs_, bus_};
    wxWeakRef<MainFrame> main_;
    wxWeakRef<TaskbarBaloon> balloon_;
};

TEST_F(ScaledWindow, FitsTheWorkAreaWithSaveInView) {
    openMain();
    const wxRect area = workArea(main_.get());
    // The toolkit's units are the screen's pixels divided by the scale.
    const wxSize screen = wxGetDisplaySize();
    EXPECT_EQ(screen, wxSize(1280 / scale(), 1024 / scale()));
    const wxRect window = main_->GetScreenRect();
    EXPECT_TRUE(area.Contains(window))
        << "window " << window.x << "," << window.y << " " << window.width << "x" << window.height
        << " in " << area.width << "x" << area.height;
    const wxRect save = list_->saveButton()->GetScreenRect();
    EXPECT_TRUE(window.Contains(save));
    EXPECT_TRUE(area.Contains(save));
    // The bottom bar (the submit box and the week-state label beside it) is in view too.
    EXPECT_TRUE(area.Contains(list_->submitBox()->GetScreenRect()));
    // The list takes what is left between the top area and the bar, and scrolls.
    const int listHeight = list_->view()->GetSize().y;
    EXPECT_EQ(listHeight, list_->GetClientSize().y - 39 - list_->barHeight());
    if (scale() == 2) {
        EXPECT_LT(window.height, 640);
        EXPECT_GT(list_->view()->listArea()->GetClientSize().y, 0);
    } else {
        EXPECT_EQ(main_->GetSize(), wxSize(482, 640));
    }
    gui::saveImage("main-window", gui::grabScreen(wxRect(0, 0, 1280, 1024)));
}

// The icons are drawn from the image file of the screen's scale: at scale 2 the @2x file, pixel
// for pixel, not the 1x image enlarged.
TEST_F(ScaledWindow, IconsAreDrawnFromTheFileOfTheScale) {
    openMain();
    const int s = scale();
    // The search icon, 16 x 16 in the toolkit's units, 6 from the panel's right edge, 7 down.
    const wxPoint panel = list_->GetScreenPosition();
    const int right = panel.x + list_->GetClientSize().x;
    const wxRect drawn((right - 16 - 6) * s, (panel.y + 7) * s, 16 * s, 16 * s);
    const wxImage shot = gui::grabScreen(drawn);
    gui::saveImage("search-icon", shot.Scale(64, 64, wxIMAGE_QUALITY_NEAREST));
    const wxImage own = overWhite(s == 2 ? "SearchIcon16@2x.png" : "SearchIcon16.png");
    ASSERT_TRUE(own.IsOk());
    const double toOwn = meanDifference(shot, own);
    EXPECT_LT(toOwn, 3.0) << "not the image of scale " << s;
    if (s == 2) {
        const wxImage enlarged =
            overWhite("SearchIcon16.png").Scale(32, 32, wxIMAGE_QUALITY_NEAREST);
        EXPECT_GT(meanDifference(shot, enlarged), toOwn + 6.0);
    }
}

TEST_F(ScaledWindow, BalloonFitsTheWorkArea) {
    openMain();
    main_->Close();
    balloon_ =
        TaskbarBaloon::popUp(1, "Horalux - Week overview",
                             "Employee 'Jan Jansen' has submitted or changed the week "
                             "overview for the week of 14 December 2026.",
                             noticeClicks(MainWindowRef(main_.get()), settings_, true), 60000);
    ASSERT_TRUE(gui::waitFor("the balloon shown", [&] { return balloon_->IsShownOnScreen(); }));
    gui::settle(300);
    const wxRect area = workArea(balloon_.get());
    const wxRect rect = balloon_->GetScreenRect();
    EXPECT_TRUE(area.Contains(rect));
    // Its texts stay inside it.
    EXPECT_TRUE(wxRect(rect.GetSize()).Contains(balloon_->titleText()->GetRect()));
    EXPECT_TRUE(wxRect(rect.GetSize()).Contains(balloon_->messageText()->GetRect()));
    gui::saveImage("balloon", gui::grabScreen(wxRect(0, 0, 1280, 1024)));
}

} // namespace
