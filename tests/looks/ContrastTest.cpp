// Every label of the week panel (an open and a locked week), the Settings panel and the balloon
// is measured from the screen's pixels under the theme this run was started with (Adwaita,
// Adwaita:dark or HighContrast): the background is the most common colour of the label's area,
// the text the pixel that stands out most, and the two must reach a contrast ratio of 4.5.
#include "hours/HoursWindowFixture.h"

#include "config/ValueTable.h"
#include "harness/GuiHarness.h"
#include "hours/core/WeekBar.h"
#include "hours/panel/ProjectRow.h"
#include "l10n/Translations.h"
#include "mainwindow/MainFrame.h"
#include "mainwindow/Notices.h"
#include "mainwindow/Panels.h"
#include "mainwindow/TaskbarBaloon.h"
#include "platform/SessionBus.h"
#include "settings/Settings.h"
#include "support/ScratchHome.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/ProgramContext.h"
#include "ui/Textbox.h"
#include "ui/ToolkitDialogs.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <sstream>
#include <tuple>

namespace {

using gui::Rgb;

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Rgb& colour) {
    return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
}

// The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrastRatio(const Rgb& a, const Rgb& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ContrastRatio, FollowsTheFormula) {
    struct Case {
        Rgb a, b;
        double ratio;
    };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},       {{255, 255, 255}, {255, 255, 255}, 1.0},
        {{118, 118, 118}, {255, 255, 255}, 4.54}, {{128, 128, 128}, {255, 255, 255}, 3.95},
        {{0, 0, 0}, {255, 153, 51}, 9.86},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

// A label to measure: its name in messages and its rectangle on the screen.
struct Label {
    std::string name;
    wxRect screen;
};

struct Measured {
    Rgb background;
    Rgb text;
    double ratio = 1;
};

// The background is the most common colour in the rectangle. The ink is every pixel that stands
// out from it; anti-aliasing spreads the glyphs' edges over shades between the two, while their
// cores keep the text colour. The text colour is taken at three quarters of the ink ordered by
// contrast, so a few pixels of a neighbour (a border, another label) do not count as the text.
Measured measure(const wxImage& shot, const wxRect& area) {
    std::map<std::tuple<int, int, int>, int> counts;
    for (int y = area.y; y < area.GetBottom(); ++y) {
        for (int x = area.x; x < area.GetRight(); ++x) {
            const Rgb p = gui::pixelAt(shot, x, y);
            ++counts[{p.r, p.g, p.b}];
        }
    }
    Measured m;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            most = count;
            m.background = {std::get<0>(colour), std::get<1>(colour), std::get<2>(colour)};
        }
    }
    std::vector<std::pair<double, Rgb>> ink;
    for (const auto& [colour, count] : counts) {
        const Rgb c{std::get<0>(colour), std::get<1>(colour), std::get<2>(colour)};
        const double ratio = contrastRatio(c, m.background);
        if (ratio >= 1.5) {
            ink.insert(ink.end(), count, {ratio, c});
        }
    }
    if (ink.empty()) {
        return m; // no text at all: ratio 1
    }
    std::sort(ink.begin(), ink.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto& at = ink[ink.size() * 3 / 4];
    m.ratio = at.first;
    m.text = at.second;
    return m;
}

std::string theme() {
    const char* value = std::getenv("HL_GUI_THEME");
    return value != nullptr ? value : "Adwaita";
}

// The rectangle of a control on the screen, less its edges (a frame or border is no text).
wxRect inside(const wxWindow* control, int edge = 3) {
    wxRect rect = control->GetScreenRect();
    rect.Deflate(edge);
    return rect;
}

// A rectangle of a window's client area on the screen.
wxRect onScreen(const wxWindow* window, const wxRect& local) {
    return wxRect(window->ClientToScreen(local.GetTopLeft()), local.GetSize());
}

// Grabs the screen once and checks every label on it; the screenshot is saved under `name`.
// Only the part of each label inside the window counts.
void expectReadable(const std::string& name, const wxWindow* window,
                    const std::vector<Label>& labels) {
    gui::settle(300);
    const wxSize screen = wxGetDisplaySize();
    const wxImage shot = gui::grabScreen(wxRect(0, 0, screen.x, screen.y));
    gui::saveImage(name, shot);
    for (const Label& label : labels) {
        ASSERT_TRUE(wxRect(0, 0, screen.x, screen.y).Contains(label.screen)) << label.name;
        const Measured m = measure(shot, label.screen.Intersect(window->GetScreenRect()));
        std::cerr << theme() << ", " << name << ": " << label.name << " " << m.ratio << "\n";
        EXPECT_GE(m.ratio, 4.5) << theme() << ", " << name << ": " << label.name << " text "
                                << (m.ratio > 1 ? ::testing::PrintToString(m.text)
                                                : std::string("(none stands out)"))
                                << " on " << ::testing::PrintToString(m.background);
    }
}

// A day of the week bar, where the panel draws it.
wxRect dayCell(int day) {
    const RowRect cell = weekBarDay(day);
    return wxRect(cell.x, cell.y, cell.width, cell.height);
}

// The labels the week panel draws and the controls it places, at the positions of its layout.
std::vector<Label> weekPanelLabels(WeekPanel* list) {
    const wxSize size = list->GetClientSize();
    const int w = size.x;
    const int h = size.y;
    const int b = list->barHeight();
    std::vector<Label> labels = {
        {"date line", onScreen(list, wxRect(20, 26, 170, 12))},
        {"week number", onScreen(list, wxRect(8, h - 20, 52, 14))},
        {"day total", onScreen(list, wxRect(w - 82, h - b + 5, 78, 14))},
        {"selected day of the week bar", onScreen(list, dayCell(3))},
        {"Monday of the week bar", onScreen(list, dayCell(0))},
        {"week-state label", inside(list->statusLabel(), 0)},
        {"website link", inside(list->websiteLink(), 0)},
        {"save button", inside(list->saveButton())},
        {"previous-week button", inside(list->previousButton())},
        {"next-week button", inside(list->nextButton())},
    };
    return labels;
}

class WeekPanelContrast : public hourstest::HoursWindowTest {};

TEST_F(WeekPanelContrast, OpenWeek) {
    open();
    ASSERT_EQ(view()->weekState(), WeekState::Open);
    typeInto(list_->searchBox(), "algemeen");
    std::vector<Label> labels = weekPanelLabels(list_);
    labels.push_back({"typed search text", inside(list_->searchBox())});
    // The rows' day fields and their toggles, where the list shows them.
    int fields = 0;
    for (const auto& row : view()->rows()) {
        if (row->dayField == nullptr || !row->dayField->IsShownOnScreen() ||
            !view()->listArea()->GetScreenRect().Contains(row->dayField->GetScreenRect())) {
            continue;
        }
        labels.push_back(
            {"day field of row " + std::to_string(row->bookingId()), inside(row->dayField)});
        ++fields;
    }
    EXPECT_GT(fields, 0);
    expectReadable("week-open", frame_, labels);
}

class LockedWeekContrast : public hourstest::HoursWindowTest {
protected:
    LockedWeekContrast() : HoursWindowTest({}, "jan") {}
};

TEST_F(LockedWeekContrast, SubmittedWeek) {
    open();
    gui::clickOn(list_->previousButton());
    ASSERT_TRUE(gui::waitFor("the submitted week",
                             [&] { return view()->weekState() == WeekState::Submitted; }));
    ASSERT_FALSE(list_->saveButton()->IsEnabled());
    expectReadable("week-locked", frame_, weekPanelLabels(list_));
}

// The Settings panel in a frame of the main window's size, with a server filled in.
class SettingsFrame : public BaseFrame {
public:
    SettingsFrame() : BaseFrame("Horalux Desktop") {}
    void switchPanel(PanelKind) override {}
};

TEST(SettingsContrast, LabelsFieldsAndButtons) {
    ScratchHome home;
    Translations texts;
    texts.loadLanguageList(kLanguageListPath);
    texts.selectLanguage("en");
    ValueTable table;
    Webservice webservice(table);
    WebserviceSettingsService service(webservice, texts);
    SettingsEnvironment environment = SettingsEnvironment::forProgram(table, texts, service, {});
    table.setInt("size_mf_barheight", 46);
    table.setInt("validLogin", 1);
    table.setString("server", "http://127.0.0.1:8080/");
    table.setString("username", "demo");
    table.setString("password", "demo");

    auto* frame = new SettingsFrame;
    const wxSize client = frame->GetClientSize();
    auto* panel = new Settings(frame, client.x, client.y, environment);
    panel->SetSize(client);
    gui::showAt(frame, wxPoint(20, 20));

    std::vector<Label> labels;
    const char* const keys[] = {"st_server", "st_user", "st_password", "st_language"};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        labels.push_back({keys[i], onScreen(panel, wxRect(10, 10 + 25 * static_cast<int>(i),
                                                          Settings::kLabelColumn - 40, 14))});
    }
    const int top = panel->GetClientSize().y - panel->barHeight();
    labels.push_back({"version line", onScreen(panel, wxRect(10, top - 18, 150, 14))});
    labels.push_back({"server field", inside(panel->serverField())});
    labels.push_back({"user field", inside(panel->userField())});
    labels.push_back({"language list", inside(panel->languageChoice())});
    labels.push_back({"apply button", inside(panel->applyButton())});
    labels.push_back({"cancel button", inside(panel->cancelButton())});
    labels.push_back({"ok button", inside(panel->okButton())});
    labels.push_back({"check-updates button", inside(panel->checkUpdatesButton())});
    expectReadable("settings", frame, labels);
    gui::destroyAndWait(frame);
}

TEST(BalloonContrast, TitleAndMessage) {
    ScratchHome home;
    ValueTable table;
    Webservice service(table);
    ResourceHolder images;
    SystemClock clock;
    Translations texts;
    SessionBus bus;
    ProgramNotices notices(table, texts, bus);
    ToolkitDialogs dialogs;
    ProgramContext context{table, service, texts, images, clock, notices, dialogs, bus};
    wxWeakRef<MainFrame> frame =
        new MainFrame(context, "Horalux", PanelKind::Settings, placeholderPanels());
    frame->Close();
    wxWeakRef<TaskbarBaloon> balloon =
        TaskbarBaloon::popUp(1, "Horalux - Week overview",
                             "Employee 'Jan Jansen' has submitted or changed the week overview.",
                             noticeClicks(MainWindowRef(frame.get()), table, true), 60000);
    ASSERT_TRUE(gui::waitFor("the balloon painted", [&] {
        return balloon && balloon->IsShownOnScreen() &&
               gui::pixelAt(gui::grabClientArea(balloon.get()), 1, 1) ==
                   gui::rgbOf(TaskbarBaloon::kBorder);
    }));
    expectReadable("balloon", balloon.get(),
                   {{"title", inside(balloon->titleText(), 0)},
                    {"message", inside(balloon->messageText(), 0)}});
    gui::destroyAndWait(balloon.get());
    gui::destroyAndWait(frame.get());
}

} // namespace
