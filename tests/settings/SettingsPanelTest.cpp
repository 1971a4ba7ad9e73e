// The Settings panel in a real X server with real clicks and typing, logging in against the real
// demo service (and loopback servers for the failures it cannot give): the status line after
// apply, the normalised server, the opening hints, the language switch, the autostart runner,
// the per-user store, the deferred switch to the week panel, and what the panel looks like.
#include "settings/Settings.h"

#include "config/Credentials.h"
#include "config/FileValueWriter.h"
#include "config/ValueTable.h"
#include "harness/GuiHarness.h"
#include "l10n/Translations.h"
#include "platform/Autostart.h"
#include "service/ServiceTestFixtures.h"
#include "support/ScratchHome.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "ui/BaseFrame.h"
#include "ui/Button.h"
#include "ui/Images.h"
#include "ui/Textbox.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/statbmp.h>
#include <wx/tooltip.h>

#include <sys/stat.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

using gui::Rgb;

namespace {

// The texts the tests hand to the Settings code: the shipped languages, English selected before
// each test.
Translations& testTexts() {
    // Function-local static, so one Translations object serves every test in the process;
    // SetUpTestSuite fills it once, and SetUp and TearDown put it back to English because a test's
    // language choice would otherwise carry over.
    static Translations texts;
    return texts;
}

// Converts through UTF-8 so wx labels can be compared with the std::string results of tr, which
// may hold non-ASCII text in other languages.
std::string utf8(const wxString& text) {
    return std::string(text.utf8_str());
}
std::string demoAddress(const svctest::DemoService& demo) {
    return "http://127.0.0.1:" + std::to_string(demo.port()) + "/";
}
// Looks the key up in whatever language is selected at the time of the call, so expectations
// follow a language switch.
std::string tr(const std::string& key) {
    return testTexts().translate(key);
}

// A frame offering the main window's operations: it hosts one panel, and switchPanel replaces
// it (a fresh Settings panel, or a plain panel standing for the week panel).
class TestFrame : public BaseFrame {
public:
    // Only a reference to the environment is kept. The fixture's environment_ outlives the frame
    // because TearDown destroys the frame first.
    explicit TestFrame(SettingsEnvironment& environment)
        : BaseFrame("Horalux Desktop"), environment_(environment) {}
    // Returns null when the installed panel is not a Settings panel, for example after a switch to
    // Hours. Tests poll for that null to see that the switch has happened.
    Settings* settings() const { return dynamic_cast<Settings*>(panel_); }
    // Every requested kind is recorded before anything is built, so tests can count switches.
    // Kinds other than Settings and Hours are recorded but change nothing.
    void switchPanel(PanelKind kind) override {
        switches.push_back(kind);
        // Reads the client size at switch time, so the replacement panel is built for the frame's
        // current size and not its size at construction.
        clientWidth_ = GetClientSize().x;
        clientHeight_ = GetClientSize().y;
        if (kind == PanelKind::Settings) {
            install(new Settings(this, clientWidth_, clientHeight_, environment_));
        } else if (kind == PanelKind::Hours) {
            install(new BasePanel(this, clientWidth_, clientHeight_));
        }
    }
    void install(BasePanel* panel) {
        // The old panel is hidden and then destroyed before the new one is installed, so only one
        // panel is ever visible in the frame.
        if (panel_ != nullptr) {
            panel_->Hide();
            panel_->Destroy();
        }
        panel_ = panel;
        // Fills the client area whatever size the panel was constructed with.
        panel_->SetSize(GetClientSize());
        panel_->Show();
    }
    std::vector<PanelKind> switches;

private:
    SettingsEnvironment& environment_;
};

// Stands in for the update check: answer is what the check returns, and calls counts how often the
// panel asked for a check.
struct UpdateCheckFake {
    bool answer = false;
    int calls = 0;
};

class SettingsPanelTest : public ::testing::Test {
protected:
    // The texts object is static and shared, so the language list is loaded only while it is still
    // empty; a second load into the same object is avoided.
    static void SetUpTestSuite() {
        Translations& texts = testTexts();
        if (texts.languages().empty()) {
            texts.loadLanguageList(kLanguageListPath);
        }
    }

    void SetUp() override {
        testTexts().selectLanguage("en");
        // The installation, with a runner that only records that it ran.
        install_ = home_.root() + "/inst with space";
        runnerLog_ = home_.root() + "/runner.log";
        // The runner is a shell script that appends one "ran" line to the log each time it runs;
        // runnerRuns counts these lines. The log path is single-quoted inside the script.
        ScratchHome::writeFile(install_ + "/HoraluxRunner",
                               "#!/bin/sh\necho ran >> '" + runnerLog_ + "'\n");
        // Without the execute bits the script could not be started as the runner.
        chmod((install_ + "/HoraluxRunner").c_str(), 0755);
        // The machine-wide file points at the scratch installation, where the runner is found.
        ScratchHome::writeFile(home_.machineWideFile(), "[Horalux]\npath=\"" + install_ + "\"\n");
        ValueTable& table = table_;
        // This is the bar height the panel draws with; the resize checks below use the literal 46
        // (for example 500 - 46 - 22) to match it.
        table.setInt("size_mf_barheight", 46);
        // By default each test opens as if after a valid login with no error, so cancel is enabled
        // on open. FailedLoginsShowTheirReason relies on this.
        table.setInt("validLogin", 1);
        table.setInt("loginError", 0);
        setFields("", "", "");
        // Notices, reminder popups and automatic updates start off, and the reminder time starts
        // at 16:45, which the layout test reads back as "16" and "45".
        for (const char* name :
             {"weekOverviewPopups", "hourSubmittingPopups", "automaticUpdates"}) {
            table.setInt(name, 0);
        }
        table.setInt("hourSubmittingHour", 16);
        table.setInt("hourSubmittingMinute", 45);
        // The init-capture copies the program's own opener before the member is overwritten. The
        // wrapper therefore calls the original and cannot recurse into itself. Each call is
        // counted, and applyByClick uses the count to know that an apply has run.
        environment_.openPerUserStore = [this, programStore = environment_.openPerUserStore] {
            ++storeOpens_;
            return programStore();
        };
        // The flag is read when the panel asks, not when SetUp runs, so a test can set
        // receivesUpdates_ before calling open.
        environment_.receivesUpdates = [this] { return receivesUpdates_; };
        // The fake replaces the real check, so no update is ever fetched. Each call bumps the
        // counter and returns the answer the test chose.
        environment_.checkForUpdate = [this](BaseFrame&) {
            ++updateCheck_.calls;
            return updateCheck_.answer;
        };
    }
    // Destroys any frame a test left open, then resets the shared texts to English for the next
    // test.
    void TearDown() override {
        if (frame_ != nullptr) {
            gui::destroyAndWait(frame_);
        }
        testTexts().selectLanguage("en");
    }

    // Writes the credentials to the table the panel reads when it is built, so this has to be
    // called before open to show in the fields.
    void setFields(const std::string& server, const std::string& user,
                   const std::string& password) {
        ValueTable& table = table_;
        table.setString("server", server);
        table.setString("username", user);
        table.setString("password", password);
    }

    // Builds the panel in a shown frame, as the main window does in settings mode.
    void open() {
        // frame_ is overwritten without deleting the old frame, so a test that opens twice
        // destroys the previous frame itself first.
        frame_ = new TestFrame(environment_);
        // The first panel is installed directly rather than through switchPanel, so switches stays
        // empty and tests can expect exactly the switches that came from the panel.
        frame_->install(new Settings(frame_, frame_->GetClientSize().x, frame_->GetClientSize().y,
                                     environment_));
        gui::showAt(frame_, wxPoint(30, 30));
        // The gtest ASSERT below ends only this helper when it fails; the calling test keeps
        // running with a null panel_.
        panel_ = frame_->settings();
        ASSERT_NE(panel_, nullptr);
    }

    void clickAndWait(Button* button) {
        // Waits for the button to be enabled first, because a click on a disabled button has no
        // effect and the test would then wait in vain.
        ASSERT_TRUE(gui::waitFor("the button enabled", [&] { return button->IsEnabled(); }));
        gui::clickOn(button);
    }

    // Clicks apply and waits until the apply has run. Apply opens the store once, and runs to its
    // end within the one click event.
    void applyByClick() {
        // Apply opens the per-user store once and finishes within the same click event. Once the
        // count has grown, the handler has therefore returned and the status, fields and store can
        // be checked.
        const int before = storeOpens_;
        clickAndWait(panel_->applyButton());
        ASSERT_TRUE(gui::waitFor("apply to run", [&] { return storeOpens_ > before; }));
    }

    // The shown status line: the bar's pixels under the icon and the first text pixels.
    Rgb statusIconPixel(const wxImage& shown, const wxPoint& at) {
        // top is the first row of the bottom bar, and the icon is drawn at x 8 and y top + 6. With
        // a 400-pixel client and a 46-pixel bar, icon pixel (3, 2) is read at (11, 356).
        const int top = panel_->GetClientSize().y - panel_->barHeight();
        return gui::pixelAt(shown, 8 + at.x, top + 6 + at.y);
    }

    int runnerRuns() const {
        std::string log = ScratchHome::readFile(runnerLog_);
        // Each runner run adds exactly one line, so the newline count is the number of runs.
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    std::string storedString(const char* name) const {
        // Opens a fresh read-only view of the per-user store, so the value comes from what apply
        // wrote and not from the panel. The result is empty when the "Horalux" key cannot be
        // opened.
        FileValueWriter store(ValueStore::PerUser);
        std::string value;
        if (store.openKeyReadOnly("Horalux")) {
            store.readString(name, value);
        }
        return value;
    }

    // Members are built in declaration order: webservice_ needs table_, service_ needs
    // webservice_, and environment_ needs table_ and service_. Reordering these declarations would
    // hand unconstructed objects to the constructors.
    ScratchHome home_;
    std::string install_;
    std::string runnerLog_;
    UpdateCheckFake updateCheck_;
    ValueTable table_;
    Webservice webservice_{table_};
    WebserviceSettingsService service_{webservice_, testTexts()};
    // The program's own environment is built here; SetUp then replaces its store opener, update
    // flag and update check with counting fakes.
    SettingsEnvironment environment_ =
        SettingsEnvironment::forProgram(table_, testTexts(), service_, {});
    bool receivesUpdates_ = true;
    TestFrame* frame_ = nullptr;
    Settings* panel_ = nullptr;
    int storeOpens_ = 0;
};

// A pixel of an image file that is fully opaque and not near white, to find it on screen.
wxPoint opaquePixel(const wxBitmap& bitmap) {
    wxImage image = bitmap.ConvertToImage();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if ((!image.HasAlpha() || image.GetAlpha(x, y) == 255) &&
                image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 600) {
                return {x, y};
            }
        }
    }
    return {0, 0};
}
// Returns the file's colour without alpha, which is only comparable to the screen because
// opaquePixel chose a fully opaque point.
Rgb imagePixel(const wxBitmap& bitmap, wxPoint at) {
    wxImage image = bitmap.ConvertToImage();
    return {image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y)};
}

// Rows in the left column step by 25 from y 10, and help icons sit 16 + 5 pixels left of the
// control column: 175 - 21 = 154. From the right edge, apply, cancel and ok are 84 pixels apart,
// and check updates sits 22 pixels above the bar.
TEST_F(SettingsPanelTest, ControlsSitWhereTheLayoutPutsThem) {
    open();
    const int w = panel_->GetClientSize().x;
    const int h = panel_->GetClientSize().y;
    const int b = panel_->barHeight();
    struct Place {
        const char* name;
        wxWindow* control;
        wxPoint position;
        wxSize size; // (-1, -1): the toolkit's own size
    } places[] = {
        {"server", panel_->serverField(), {175, 10}, {w - 185, 20}},
        {"user", panel_->userField(), {175, 35}, {w - 185, 20}},
        {"password", panel_->passwordField(), {175, 60}, {w - 185, 20}},
        {"language", panel_->languageChoice(), {175, 85}, {120, 20}},
        {"autostart", panel_->autostartBox(), {175, 110}, {-1, -1}},
        {"reminder", panel_->reminderBox(), {175, 135}, {-1, -1}},
        {"hour", panel_->reminderHour(), {175, 160}, {40, 20}},
        {"minute", panel_->reminderMinute(), {220, 160}, {40, 20}},
        {"week notices", panel_->weekNoticesBox(), {175, 185}, {-1, -1}},
        {"updates", panel_->updatesBox(), {175, 210}, {-1, -1}},
        {"idle minutes", panel_->idleMinutesChoice(), {175, 235}, {-1, -1}},
        {"desktop notices", panel_->nativeNoticesBox(), {175, 260}, {-1, -1}},
        {"server help", panel_->serverHelp(), {175 - 16 - 5, 10}, {16, 16}},
        {"reminder help", panel_->reminderHelp(), {175 - 16 - 5, 135}, {16, 16}},
        {"week help", panel_->weekNoticesHelp(), {175 - 16 - 5, 185}, {16, 16}},
        {"desktop notices help", panel_->nativeNoticesHelp(), {175 - 16 - 5, 260}, {16, 16}},
        {"check updates", panel_->checkUpdatesButton(), {w - 144, h - b - 22}, {140, 20}},
        {"apply", panel_->applyButton(), {w - 84, h - 24}, {80, 20}},
        {"cancel", panel_->cancelButton(), {w - 168, h - 24}, {80, 20}},
        {"ok", panel_->okButton(), {w - 252, h - 24}, {80, 20}},
    };
    // Sizes are checked only where one is given. Each control must be a direct child of the panel,
    // since positions are relative to the parent.
    for (const Place& p : places) {
        EXPECT_EQ(p.control->GetPosition(), p.position) << p.name;
        if (p.size.x >= 0) {
            EXPECT_EQ(p.control->GetSize(), p.size) << p.name;
        }
        EXPECT_EQ(p.control->GetParent(), panel_) << p.name;
    }
    EXPECT_TRUE(panel_->passwordField()->HasFlag(wxTE_PASSWORD));
    // The hour list has 24 entries and the minute list 60, and minutes are shown without a leading
    // zero, so entry 5 is "5".
    EXPECT_EQ(panel_->reminderHour()->GetCount(), 24u);
    EXPECT_EQ(panel_->reminderMinute()->GetCount(), 60u);
    EXPECT_EQ(panel_->reminderMinute()->GetString(5), "5");
    EXPECT_EQ(panel_->reminderHour()->GetStringSelection(), "16");
    EXPECT_EQ(panel_->reminderMinute()->GetStringSelection(), "45");
    // Two languages are shipped, and English is selected because SetUp chose it.
    EXPECT_EQ(panel_->languageChoice()->GetCount(), 2u);
    EXPECT_EQ(panel_->languageChoice()->GetStringSelection(), "en");
    EXPECT_EQ(utf8(panel_->applyButton()->GetLabel()), tr("apply"));
    EXPECT_EQ(utf8(panel_->checkUpdatesButton()->GetLabel()), tr("st_check_updates"));
    EXPECT_EQ(utf8(panel_->serverHelp()->GetToolTipText()), tr("st_server_desc"));

    // Resizing moves the fields' right edge and the buttons with the window.
    frame_->SetClientSize(wxSize(560, 500));
    ASSERT_TRUE(gui::waitFor("the resize", [&] { return panel_->GetClientSize().x == 560; }));
    EXPECT_EQ(panel_->serverField()->GetSize().x, 560 - 185);
    EXPECT_EQ(panel_->applyButton()->GetPosition(), wxPoint(560 - 84, 500 - 24));
    EXPECT_EQ(panel_->okButton()->GetPosition(), wxPoint(560 - 252, 500 - 24));
    EXPECT_EQ(panel_->checkUpdatesButton()->GetPosition(), wxPoint(560 - 144, 500 - 46 - 22));
    EXPECT_EQ(panel_->reminderHour()->GetPosition(), wxPoint(175, 160));
}

TEST_F(SettingsPanelTest, DrawsLabelsVersionBarAndStatus) {
    // With no valid login and empty fields, the panel opens with the server hint in the status
    // line and cancel disabled.
    table_.setInt("validLogin", 0);
    open();
    ASSERT_EQ(panel_->statusText(), tr("st_enter_server_url"));
    gui::saveScreenshot("settings_empty", frame_);
    wxImage shown;
    // Painting happens after the show, so the grab is repeated until the bar's orange appears at
    // its top row (h - 46).
    ASSERT_TRUE(gui::waitFor("the panel drawn", [&] {
        shown = gui::grabClientArea(panel_);
        return gui::pixelAt(shown, 3, panel_->GetClientSize().y - 46) == (Rgb{255, 153, 51});
    }));
    const int w = panel_->GetClientSize().x;
    const int top = panel_->GetClientSize().y - panel_->barHeight();
    // The orange band of four rows, then the light grey bar, on the whole width.
    for (int x : {0, w / 2, w - 1}) {
        for (int y = top; y < top + 4; ++y) {
            EXPECT_EQ(gui::pixelAt(shown, x, y), (Rgb{255, 153, 51})) << x << "," << y;
        }
        EXPECT_EQ(gui::pixelAt(shown, x, top + 4), (Rgb{249, 249, 249})) << x;
        EXPECT_EQ(gui::pixelAt(shown, x, top + 45), (Rgb{249, 249, 249})) << x;
    }
    // The area above the bar is white, from the top corner to the row just above the band.
    EXPECT_EQ(gui::pixelAt(shown, 2, 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(gui::pixelAt(shown, 2, top - 1), (Rgb{255, 255, 255}));

    // Dark text pixels in each label row left of the controls, and in the version line.
    auto darkIn = [&](int x0, int y0, int x1, int y1) {
        int dark = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Rgb p = gui::pixelAt(shown, x, y);
                dark += p.r < 100 && p.g < 100 && p.b < 100;
            }
        }
        return dark;
    };
    // These are the same rows as the controls' y positions, so each control has a drawn label
    // beside it.
    for (int y : {10, 35, 60, 85, 110, 135, 160, 185, 210, 235, 260}) {
        EXPECT_GT(darkIn(10, y, 150, y + 12), 5) << "label at " << y;
    }
    // From 280 down to 22 rows above the bar nothing dark may appear, so no label is drawn out of
    // place above the version line.
    EXPECT_EQ(darkIn(10, 280, 150, top - 22), 0)
        << "nothing between the last label and the version";
    EXPECT_GT(darkIn(10, top - 18, 150, top - 6), 5) << "version line";

    // The information icon and the hint in the status line.
    wxBitmap info = loadPng("Data/Graphics/Info.png");
    ASSERT_TRUE(info.IsOk());
    const wxPoint at = opaquePixel(info);
    // The icon's chosen opaque pixel must show on screen in the file's exact colour.
    EXPECT_EQ(statusIconPixel(shown, at), imagePixel(info, at));
    EXPECT_GT(darkIn(28, top + 6, 200, top + 18), 5) << "status text";
    EXPECT_FALSE(panel_->cancelButton()->IsEnabled());
    EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Information);
}

// Mended: at the main window's smallest size the rows close up, and the rows added last (idle
// minutes, desktop notifications) end above the version line and the bottom bar.
TEST_F(SettingsPanelTest, RowsFitAboveTheVersionLineAtTheSmallestSize) {
    open();
    frame_->SetClientSize(wxSize(380, 300));
    ASSERT_TRUE(
        gui::waitFor("the resize", [&] { return panel_->GetClientSize() == wxSize(380, 300); }));
    // versionTop is 22 rows above the bar; with a 46-pixel bar, top is 254 and versionTop 232.
    const int top = 300 - panel_->barHeight();
    const int versionTop = top - 22; // the version line and the check-updates button
    wxWindow* lowest[] = {panel_->updatesBox(), panel_->idleMinutesChoice(),
                          panel_->nativeNoticesBox(), panel_->nativeNoticesHelp()};
    for (wxWindow* control : lowest) {
        // GetBottom is the last row the control covers, inclusive, so touching versionTop is
        // allowed and one row more is not.
        EXPECT_LE(control->GetRect().GetBottom(), versionTop) << control->GetName();
    }
    // The desktop notices row must start below the idle-minutes row, so the two closed-up rows do
    // not overlap.
    EXPECT_GT(panel_->nativeNoticesBox()->GetPosition().y,
              panel_->idleMinutesChoice()->GetRect().GetBottom());
    wxImage shown;
    ASSERT_TRUE(gui::waitFor("the panel drawn", [&] {
        shown = gui::grabClientArea(panel_);
        return gui::pixelAt(shown, 3, top) == (Rgb{255, 153, 51});
    }));
    gui::saveScreenshot("settings_smallest", frame_);
    auto darkIn = [&](int x0, int y0, int x1, int y1) {
        int dark = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Rgb p = gui::pixelAt(shown, x, y);
                dark += p.r < 100 && p.g < 100 && p.b < 100;
            }
        }
        return dark;
    };
    const int lastLabel = panel_->nativeNoticesBox()->GetPosition().y;
    EXPECT_GT(darkIn(10, lastLabel, 150, lastLabel + 12), 5) << "the last label";
    // The band from two rows below the last label's text down to the version line must stay empty,
    // so no label is drawn over another or over the version.
    EXPECT_EQ(darkIn(10, lastLabel + 14, 150, top - 18), 0) << "nothing between it and the version";
    EXPECT_GT(darkIn(10, top - 18, 150, top - 6), 5) << "version line";
}

// The user types a bare host of a server that does not answer: the field shows the address as
// stored (scheme and "/" added) although the login failed.
TEST_F(SettingsPanelTest, BareHostIsShownNormalisedAfterAFailedLogin) {
    table_.setInt("validLogin", 0);
    open();
    // A free port has no listener, so the login fails with a connection error rather than a reply.
    const int closedPort = hltest::freeLoopbackPort();
    gui::clickOn(panel_->serverField());
    ASSERT_TRUE(gui::waitForFocus(panel_->serverField()));
    gui::typeText(panel_->serverField(), ("127.0.0.1:" + std::to_string(closedPort)).c_str());
    gui::clickOn(panel_->userField());
    ASSERT_TRUE(gui::waitForFocus(panel_->userField()));
    gui::typeText(panel_->userField(), "jan");
    // Leaving the user field with an empty password gives the credentials hint.
    gui::clickOn(panel_->passwordField());
    ASSERT_TRUE(gui::waitForFocus(panel_->passwordField()));
    EXPECT_EQ(panel_->statusText(), tr("st_enter_username_password"));
    gui::typeText(panel_->passwordField(), "jan");
    applyByClick();

    const std::string expected = "http://127.0.0.1:" + std::to_string(closedPort) + "/";
    EXPECT_EQ(utf8(panel_->serverField()->GetValue()), expected);
    EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Error);
    EXPECT_EQ(panel_->statusText(), tr("e_connection_failed"));
    EXPECT_FALSE(panel_->cancelButton()->IsEnabled());
    // The address and the user name are stored even though the login failed; the name is stored
    // scrambled and is read back through unscrambleUserName.
    EXPECT_EQ(storedString("server"), expected);
    EXPECT_EQ(unscrambleUserName(storedString("username")), "jan");
    gui::saveScreenshot("settings_connection_failed", frame_);
}

TEST_F(SettingsPanelTest, SuccessfulLoginAgainstTheDemoService) {
    svctest::DemoService demo;
    ASSERT_TRUE(demo.ok()) << demo.log();
    // Start-up failed with the credentials error: the panel opens showing it.
    table_.setInt("validLogin", 0);
    // The panel shows this start-up error code as the invalid credentials text, as the check just
    // below shows.
    table_.setInt("loginError", 2);
    setFields(demoAddress(demo), "demo", "wrong");
    open();
    EXPECT_EQ(panel_->statusText(), tr("e_invalid_credentials"));
    EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Error);
    EXPECT_FALSE(panel_->cancelButton()->IsEnabled());
    gui::saveScreenshot("settings_opened_with_login_error", frame_);

    // Set directly rather than typed; the panel reads the fields when apply runs.
    panel_->passwordField()->SetValue("demo");
    // Entries start at "0", so index 7 is hour 7, which is read back from the store below.
    panel_->reminderHour()->SetSelection(7);
    gui::clickOn(panel_->weekNoticesBox());
    ASSERT_TRUE(
        gui::waitFor("the box checked", [&] { return panel_->weekNoticesBox()->GetValue(); }));
    applyByClick();

    EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Success);
    EXPECT_EQ(panel_->statusText(), tr("st_settings_saved") + ".");
    // A successful apply enables cancel and puts the user name into the frame title.
    EXPECT_TRUE(panel_->cancelButton()->IsEnabled());
    EXPECT_EQ(utf8(frame_->GetTitle()), "Horalux Desktop - demo");
    EXPECT_TRUE(frame_->switches.empty()) << "apply stays on the panel";
    int value = 0;
    ASSERT_TRUE(table_.getInt("validLogin", value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(table_.getInt("userid", value));
    EXPECT_GT(value, 0);

    // The per-user store holds the scrambled credentials and the settings as integers.
    FileValueWriter store(ValueStore::PerUser);
    ASSERT_TRUE(store.openKeyReadOnly("Horalux"));
    std::string text;
    ASSERT_TRUE(store.readString("password", text));
    // The stored password is not the plain text, yet unscrambles to it. The check on the raw file
    // below also makes sure that no quoted "demo" appears anywhere in it.
    EXPECT_NE(text, "demo");
    EXPECT_EQ(unscramblePassword(text), "demo");
    EXPECT_EQ(storedString("server"), demoAddress(demo));
    ASSERT_TRUE(store.readInt("hourSubmittingHour", value));
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(store.readInt("weekOverviewPopups", value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(store.readString("language", text));
    EXPECT_EQ(text, "en");
    const std::string file = ScratchHome::readFile(home_.perUserFile());
    EXPECT_EQ(file.find("\"demo\""), std::string::npos) << file;

    wxImage shown;
    wxBitmap ok = loadPng("Data/Graphics/ok16.png");
    const wxPoint at = opaquePixel(ok);
    // The success icon is painted after the apply, so the grab is repeated until the ok icon's
    // pixel shows.
    ASSERT_TRUE(gui::waitFor("the success icon", [&] {
        shown = gui::grabClientArea(panel_);
        return statusIconPixel(shown, at) == imagePixel(ok, at);
    }));
    gui::saveScreenshot("settings_saved", frame_);

    // ok with a successful login: the week panel, once the click has been handled.
    clickAndWait(panel_->okButton());
    ASSERT_TRUE(gui::waitFor("the week panel", [&] { return frame_->settings() == nullptr; }));
    EXPECT_EQ(frame_->switches, std::vector<PanelKind>{PanelKind::Hours});
}

// One failure per reason: the status text and the error icon, and cancel disabled.
TEST_F(SettingsPanelTest, FailedLoginsShowTheirReason) {
    svctest::DemoService demo;
    ASSERT_TRUE(demo.ok()) << demo.log();
    const hltest::TestCertificates& certificates = svctest::sharedCertificates();
    ASSERT_TRUE(certificates.ok()) << certificates.error();
    // A SOAP fault reply whose faultstring is expected verbatim as the status text.
    const std::string fault =
        "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\n\r\n"
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope "
        "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
        "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode>"
        "<faultstring>Account blocked by the administrator</faultstring>"
        "<faultactor>hlwsdl</faultactor><detail>jan</detail></SOAP-ENV:Fault>"
        "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // The description fetch comes first, then the login.
    hltest::ScriptedServer faulting({hltest::ScriptedExchange::closeWithoutAnswer(),
                                     hltest::ScriptedExchange::replyWith(fault)});
    // A TLS server with a self-signed certificate; both of its exchanges close without an answer,
    // so the certificate is what the client rejects.
    hltest::ScriptedServer untrusted(
        std::vector<hltest::ScriptedExchange>(2, hltest::ScriptedExchange::closeWithoutAnswer()),
        {certificates.selfSigned.cert, certificates.selfSigned.key});
    ASSERT_TRUE(faulting.ok());
    ASSERT_TRUE(untrusted.ok());
    struct Case {
        const char* name;
        std::string server;
        const char* password;
        std::string status;
    } cases[] = {
        {"Credentials", demoAddress(demo), "wrong", tr("e_invalid_credentials")},
        {"Connection", "127.0.0.1:" + std::to_string(hltest::freeLoopbackPort()), "demo",
         tr("e_connection_failed")},
        {"Certificate", "https://localhost:" + std::to_string(untrusted.port()) + "/", "demo",
         tr("e_invalid_ssl_certificate")},
        {"Fault", "http://127.0.0.1:" + std::to_string(faulting.port()) + "/", "demo",
         "Account blocked by the administrator"},
    };
    wxBitmap error = loadPng("Data/Graphics/Error16.png");
    const wxPoint at = opaquePixel(error);
    // Each case gets a fresh frame and destroys it at the end, resetting validLogin to 1 so the
    // next case again opens as after a valid login.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFields(c.server, "demo", c.password);
        open();
        EXPECT_TRUE(panel_->cancelButton()->IsEnabled()) << "opened after a valid login";
        applyByClick();
        EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Error);
        EXPECT_EQ(panel_->statusText(), c.status);
        EXPECT_FALSE(panel_->cancelButton()->IsEnabled());
        EXPECT_TRUE(panel_->okButton()->IsEnabled());
        // Starts at -1, so a missing entry fails the check instead of passing as 0.
        int value = -1;
        table_.getInt("validLogin", value);
        EXPECT_EQ(value, 0);
        wxImage shown;
        EXPECT_TRUE(gui::waitFor("the error icon", [&] {
            shown = gui::grabClientArea(panel_);
            return statusIconPixel(shown, at) == imagePixel(error, at);
        }));
        gui::saveScreenshot(std::string("settings_failed_") + c.name, frame_);
        gui::destroyAndWait(frame_);
        frame_ = nullptr;
        table_.setInt("validLogin", 1);
    }
}

TEST_F(SettingsPanelTest, FocusLostHintsComeAndGo) {
    setFields("http://h/", "jan", "pw");
    open();
    // With all three fields filled and a valid login, the panel opens with an empty status.
    EXPECT_EQ(panel_->statusText(), "");
    gui::clickOn(panel_->userField());
    ASSERT_TRUE(gui::waitForFocus(panel_->userField()));
    // The field is emptied while it has the focus; the hint appears only when the focus leaves.
    panel_->userField()->SetValue("");
    gui::clickOn(panel_->passwordField());
    ASSERT_TRUE(gui::waitFor("the credentials hint", [&] {
        return panel_->statusText() == tr("st_enter_username_password");
    }));
    EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Information);
    gui::saveScreenshot("settings_hint_user", frame_);

    gui::clickOn(panel_->serverField());
    ASSERT_TRUE(gui::waitForFocus(panel_->serverField()));
    panel_->serverField()->SetValue("");
    gui::clickOn(panel_->userField());
    // Server and user are both empty here and the server hint is the one shown, so it takes
    // precedence.
    ASSERT_TRUE(gui::waitFor("the server hint",
                             [&] { return panel_->statusText() == tr("st_enter_server_url"); }));
    gui::typeText(panel_->userField(), "jan");
    gui::clickOn(panel_->serverField());
    ASSERT_TRUE(gui::waitForFocus(panel_->serverField()));
    gui::typeText(panel_->serverField(), "h");
    gui::clickOn(panel_->passwordField());
    // Once every field has text, leaving a field clears the hint.
    ASSERT_TRUE(gui::waitFor("the hint cleared", [&] { return panel_->statusText().empty(); }));

    // An error status stays when the fields are filled and one loses the focus.
    panel_->showLoginError(CallResult::ConnectionFailed);
    gui::clickOn(panel_->userField());
    ASSERT_TRUE(gui::waitForFocus(panel_->userField()));
    gui::settle();
    EXPECT_EQ(panel_->statusText(), tr("e_connection_failed"));
    EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Error);
}

TEST_F(SettingsPanelTest, LanguageSwitchChangesTheButtonsAtOnce) {
    open();
    ASSERT_EQ(utf8(panel_->applyButton()->GetLabel()), "Apply");
    // Grabbed before the switch, so the repaint can be detected below by comparing pixels.
    wxImage before = gui::grabClientArea(panel_);
    panel_->languageChoice()->SetStringSelection("nl");
    applyByClick(); // fails to log in (no server), but the settings are applied
    EXPECT_EQ(testTexts().currentLanguage(), "nl");
    EXPECT_EQ(storedString("language"), "nl");
    for (Button* button : {panel_->applyButton(), panel_->cancelButton(), panel_->okButton(),
                           panel_->checkUpdatesButton()}) {
        EXPECT_NE(utf8(button->GetLabel()).substr(0, 2), "$(");
    }
    // tr now answers in Dutch, so these checks compare against the new language.
    EXPECT_EQ(utf8(panel_->applyButton()->GetLabel()), tr("apply"));
    EXPECT_EQ(utf8(panel_->cancelButton()->GetLabel()), tr("cancel"));
    EXPECT_EQ(utf8(panel_->okButton()->GetLabel()), tr("ok"));
    EXPECT_EQ(utf8(panel_->checkUpdatesButton()->GetLabel()), tr("st_check_updates"));
    EXPECT_EQ(utf8(panel_->serverHelp()->GetToolTipText()), tr("st_server_desc"));
    // Without this check, the label comparisons above would pass even if no switch had taken
    // place.
    EXPECT_NE(tr("apply"), "Apply");
    // The drawn labels follow with the repaint.
    ASSERT_TRUE(gui::waitFor("the labels redrawn", [&] {
        wxImage now = gui::grabClientArea(panel_);
        for (int y = 10; y < 225; ++y) {
            for (int x = 10; x < 150; ++x) {
                if (gui::pixelAt(now, x, y) != gui::pixelAt(before, x, y)) {
                    return true;
                }
            }
        }
        return false;
    }));
    gui::saveScreenshot("settings_dutch", frame_);
}

TEST_F(SettingsPanelTest, AutostartBoxStartsTheRunnerOnlyWhenChanged) {
    open();
    EXPECT_FALSE(panel_->autostartBox()->GetValue());
    EXPECT_FALSE(panel_->autostartAtStart());

    // Checked and applied twice: one run.
    gui::clickOn(panel_->autostartBox());
    ASSERT_TRUE(gui::waitFor("checked", [&] { return panel_->autostartBox()->GetValue(); }));
    applyByClick();
    // The runner is started asynchronously, so the log is polled.
    ASSERT_TRUE(gui::waitFor("the runner's first run", [&] { return runnerRuns() == 1; }));
    applyByClick();
    // A second apply with the box unchanged must not run the runner; the pause gives a stray run
    // time to show up.
    gui::settle(500);
    EXPECT_EQ(runnerRuns(), 1);

    // Changed back: a second run.
    gui::clickOn(panel_->autostartBox());
    ASSERT_TRUE(gui::waitFor("unchecked", [&] { return !panel_->autostartBox()->GetValue(); }));
    applyByClick();
    ASSERT_TRUE(gui::waitFor("the runner's second run", [&] { return runnerRuns() == 2; }));
    // After unchecking and applying, the remembered start state follows the applied value.
    EXPECT_FALSE(panel_->autostartAtStart());
}

TEST_F(SettingsPanelTest, AutostartBoxReadsTheAutostartFile) {
    // The autostart file points at the installation's program, so the panel opens with the box
    // checked.
    ASSERT_TRUE(writeAutostartFile(autostartFilePath(), install_ + "/HoraluxDesktop"));
    open();
    EXPECT_TRUE(panel_->autostartBox()->GetValue());
    EXPECT_TRUE(panel_->autostartAtStart());
    gui::destroyAndWait(frame_);
    // An entry with an empty Exec line does not count as autostart.
    ScratchHome::writeFile(autostartFilePath(), "[Desktop Entry]\nName=Horalux Desktop\nExec=\n");
    open();
    EXPECT_FALSE(panel_->autostartBox()->GetValue());
}

TEST_F(SettingsPanelTest, StoredSettingsShowInTheForm) {
    ValueTable& table = table_;
    // Reminder popups drive the reminder box and automatic updates drive the updates box;
    // weekOverviewPopups stays 0 from SetUp, so the week box is off.
    table.setInt("hourSubmittingHour", 7);
    table.setInt("hourSubmittingMinute", 3);
    table.setInt("hourSubmittingPopups", 1);
    table.setInt("automaticUpdates", 1);
    setFields("https://h.example.com/", "jan", "geheim");
    open();
    EXPECT_EQ(panel_->reminderHour()->GetStringSelection(), "7");
    EXPECT_EQ(panel_->reminderMinute()->GetStringSelection(), "3");
    EXPECT_TRUE(panel_->reminderBox()->GetValue());
    EXPECT_TRUE(panel_->updatesBox()->GetValue());
    EXPECT_FALSE(panel_->weekNoticesBox()->GetValue());
    EXPECT_EQ(utf8(panel_->serverField()->GetValue()), "https://h.example.com/");
    EXPECT_EQ(utf8(panel_->passwordField()->GetValue()), "geheim");
    gui::saveScreenshot("settings_filled", frame_);
}

// A per-user store that cannot be opened: the error is told, apply and ok can be used again.
TEST_F(SettingsPanelTest, StoreThatCannotBeOpenedIsTold) {
    // A plain file stands where the store's folder would be, so the per-user store cannot be
    // opened.
    ScratchHome::writeFile(home_.root() + "/config/Horalux", "not a folder");
    setFields("http://h/", "jan", "pw");
    open();
    gui::clickOn(panel_->autostartBox());
    ASSERT_TRUE(gui::waitFor("checked", [&] { return panel_->autostartBox()->GetValue(); }));
    applyByClick();
    EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Error);
    // The error names the per-user file path; apply and ok stay usable for another try.
    EXPECT_EQ(panel_->statusText(),
              "Your settings could not be saved in " + home_.perUserFile() + ".");
    EXPECT_TRUE(panel_->applyButton()->IsEnabled());
    EXPECT_TRUE(panel_->okButton()->IsEnabled());
    EXPECT_FALSE(panel_->cancelButton()->IsEnabled());
    gui::settle(300);
    // The runner runs only after a successful apply, and this apply did not succeed.
    EXPECT_EQ(runnerRuns(), 0) << "nothing applied, the runner waits for a successful apply";
    gui::saveScreenshot("settings_store_failed", frame_);
}

TEST_F(SettingsPanelTest, CancelSwitchesOnlyAfterTheClick) {
    setFields("http://h/", "jan", "pw");
    open();
    // Called as the button's click handler calls it: nothing is switched during the call.
    panel_->buttonClicked(SettingsIds::kCancelButton);
    EXPECT_TRUE(frame_->switches.empty());
    EXPECT_EQ(frame_->settings(), panel_);
    // The second call comes before the deferred switch has run, and the switches list must still
    // end with a single Hours.
    panel_->buttonClicked(SettingsIds::kCancelButton); // a second click switches no second time
    ASSERT_TRUE(gui::waitFor("the week panel", [&] { return frame_->settings() == nullptr; }));
    gui::settle();
    EXPECT_EQ(frame_->switches, std::vector<PanelKind>{PanelKind::Hours});

    // With a real click.
    frame_->switchPanel(PanelKind::Settings);
    panel_ = frame_->settings();
    ASSERT_NE(panel_, nullptr);
    frame_->switches.clear();
    clickAndWait(panel_->cancelButton());
    ASSERT_TRUE(gui::waitFor("the week panel", [&] { return frame_->settings() == nullptr; }));
    EXPECT_EQ(frame_->switches, std::vector<PanelKind>{PanelKind::Hours});
}

TEST_F(SettingsPanelTest, CheckForUpdates) {
    setFields("http://h/", "jan", "pw");
    open();
    updateCheck_.answer = true; // a newer version was offered: nothing to say
    clickAndWait(panel_->checkUpdatesButton());
    ASSERT_TRUE(gui::waitFor("the check", [&] { return updateCheck_.calls == 1; }));
    EXPECT_EQ(panel_->statusText(), "");
    EXPECT_TRUE(panel_->checkUpdatesButton()->IsEnabled());
    // With a false answer, the panel reports that no new update exists, as information.
    updateCheck_.answer = false;
    clickAndWait(panel_->checkUpdatesButton());
    ASSERT_TRUE(gui::waitFor("the check", [&] { return updateCheck_.calls == 2; }));
    EXPECT_EQ(panel_->statusKind(), SettingsStatusKind::Information);
    EXPECT_EQ(panel_->statusText(), tr("st_no_new_update"));
    EXPECT_TRUE(panel_->checkUpdatesButton()->IsEnabled());
    gui::saveScreenshot("settings_no_update", frame_);
}

// An installation without the publisher's key: the update box and button are off, and the text
// beside the box says why, in the panel's language.
TEST_F(SettingsPanelTest, WithoutASigningKeyTheUpdateChoiceSaysNoUpdatesCome) {
    // Hint-grey text pixels right of the update box.
    auto greyBesideTheBox = [&](const wxImage& shown) {
        int grey = 0;
        for (int y = 210; y < 224; ++y) {
            // Only the updates row (y 210 to 223) is scanned, from just right of the box to 10
            // pixels before the edge. A pixel counts when its channels are equal and lie between
            // 91 and 179.
            for (int x = Settings::kLabelColumn + 24; x < panel_->GetClientSize().x - 10; ++x) {
                Rgb p = gui::pixelAt(shown, x, y);
                grey += p.r > 90 && p.r < 180 && p.r == p.g && p.g == p.b;
            }
        }
        return grey;
    };
    setFields("http://h/", "jan", "pw");
    open();
    wxImage shown = gui::grabClientArea(panel_);
    EXPECT_EQ(greyBesideTheBox(shown), 0) << "with a key the box stands alone";
    EXPECT_TRUE(panel_->updatesBox()->IsEnabled());
    gui::destroyAndWait(frame_);
    frame_ = nullptr;

    // Set before open, so the panel built next sees an installation that receives no updates.
    receivesUpdates_ = false;
    for (const char* language : {"en", "nl"}) {
        SCOPED_TRACE(language);
        testTexts().selectLanguage(language);
        open();
        EXPECT_FALSE(panel_->updatesBox()->IsEnabled());
        EXPECT_FALSE(panel_->checkUpdatesButton()->IsEnabled());
        // The handler is called directly because the button is disabled; the fake check must still
        // not be called.
        panel_->buttonClicked(SettingsIds::kCheckUpdatesButton);
        EXPECT_EQ(updateCheck_.calls, 0) << "nothing is checked";
        ASSERT_TRUE(gui::waitFor("the text beside the box", [&] {
            shown = gui::grabClientArea(panel_);
            return greyBesideTheBox(shown) > 20;
        }));
        gui::saveScreenshot(std::string("settings_receives_no_updates_") + language, frame_);
        gui::destroyAndWait(frame_);
        frame_ = nullptr;
    }
    // The loop ended in Dutch, so tr answers in Dutch here, and both texts are checked literally.
    EXPECT_EQ(tr("st_no_updates"), "deze installatie ontvangt geen updates");
    testTexts().selectLanguage("en");
    EXPECT_EQ(tr("st_no_updates"), "this installation receives no updates");
}

TEST_F(SettingsPanelTest, TabReachesEveryButtonAndCheckBox) {
    open();
    gui::moveMouseTo(frame_);
    std::vector<wxWindow*> wanted = {
        panel_->autostartBox(), panel_->reminderBox(),      panel_->weekNoticesBox(),
        panel_->updatesBox(),   panel_->nativeNoticesBox(), panel_->checkUpdatesButton(),
        panel_->applyButton(),  panel_->cancelButton(),     panel_->okButton()};
    std::set<const wxWindow*> reached;
    // Forty presses, more than the controls on the panel, so the focus cycle is covered; each
    // focused window is collected.
    for (int k = 0; k < 40; ++k) {
        const wxWindow* before = wxWindow::FindFocus();
        gui::pressKey(frame_, WXK_TAB);
        // Inside a choice list the focus may stay with the same window for a press.
        for (int wait = 0; wait < 25 && wxWindow::FindFocus() == before; ++wait) {
            gui::settle(20);
        }
        reached.insert(wxWindow::FindFocus());
    }
    int usable = 0;
    // Only controls that are shown and enabled must have been reached, and at least seven of the
    // nine must qualify.
    for (wxWindow* window : wanted) {
        if (window != nullptr && window->IsShownOnScreen() && window->IsEnabled()) {
            ++usable;
            EXPECT_EQ(reached.count(window), 1u) << window->GetLabel();
        }
    }
    EXPECT_GE(usable, 7);
}

} // namespace
