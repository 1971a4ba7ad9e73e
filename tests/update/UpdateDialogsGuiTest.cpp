// The update check as the main window runs it, in a real X server: the question box, the error
// box, and the end of the main window once the verified installer has started. One run answers
// the real question box with real input and keeps a screenshot of it.
#include "DemoUpdateHost.h"

#include "harness/GuiHarness.h"
#include "l10n/Translations.h"
#include "service/Webservice.h"
#include "ui/ToolkitDialogs.h"
#include "update/UpdateDialogs.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace updatetest;

namespace {

std::string releaseManifest() {
    return manifestXml({{"version", "1.2.0.0"},
                        {"date", "2026-12-01"},
                        {"filename", demoRelease().installerName},
                        {"size", "3000"}});
}

class UpdateDialogs : public testing::Test {
protected:
    void SetUp() override {
        if (texts_.languages().empty()) {
            texts_.loadLanguageList(kLanguageListPath);
        }
        texts_.selectLanguage("en");
        ASSERT_TRUE(sharedHost().running());
        sharedHost().forgetRequests();
        installation_.nameUpdateHost(sharedHost().port());
        installation_.serveManifest(releaseManifest());
        installation_.serveRelease();
        frame_ =
            new wxFrame(nullptr, wxID_ANY, "Horalux Desktop", wxDefaultPosition, wxSize(300, 200));
        gui::showAt(frame_, wxPoint(40, 40));
    }
    void TearDown() override {
        if (frame_) {
            gui::destroyAndWait(frame_);
        }
        TestInstallation::reapInstallers();
    }

    bool check() {
        return checkForUpdate(service_, {dialogs_, texts_, [this] { ++handOvers_; }}, frame_.get());
    }

    TestInstallation installation_;
    wxWeakRef<wxFrame> frame_;
    Webservice service_;
    ToolkitDialogs dialogs_;
    Translations texts_;
    int handOvers_ = 0; // the program's lock given up before an installer starts
};

TEST_F(UpdateDialogs, YesInstallsAndTheMainWindowGoes) {
    bool offered = false;
    wxTEST_DIALOG(offered = check(),
                  wxExpectModal<wxMessageDialog>(wxID_YES).Describe("the question"));
    EXPECT_TRUE(offered);
    EXPECT_EQ(handOvers_, 1);
    EXPECT_TRUE(gui::waitFor("the main window is destroyed", [&] { return !frame_; }));
    EXPECT_TRUE(
        gui::waitFor("the installer's trace", [&] { return installation_.traceAppeared(); }));
}

TEST_F(UpdateDialogs, NoLeavesEverythingAsItWas) {
    bool offered = false;
    wxTEST_DIALOG(offered = check(), wxExpectModal<wxMessageDialog>(wxID_NO));
    EXPECT_TRUE(offered);
    gui::settle();
    EXPECT_TRUE(frame_);
    EXPECT_EQ(sharedHost().requests(), std::vector<std::string>{"/desktop_app/manifest.xml"});
}

TEST_F(UpdateDialogs, TamperedInstallerShowsTheErrorAndTheWindowStays) {
    const std::string served = installation_.servedFolder + "/" + demoRelease().installerName;
    hltest::writeFile(served, hltest::readFile(served) + "\n# one more line\n");
    bool offered = false;
    wxTEST_DIALOG(offered = check(),
                  wxExpectModal<wxMessageDialog>(wxID_YES).Describe("the question"),
                  wxExpectModal<wxMessageDialog>(wxID_OK).Describe("the update error"));
    EXPECT_TRUE(offered);
    gui::settle(300);
    EXPECT_TRUE(frame_);
    EXPECT_EQ(handOvers_, 0);
    EXPECT_FALSE(installation_.traceAppeared());
    EXPECT_TRUE(installation_.temporaryEntries().empty());
}

// xdotool, run with the test's display; its output, or "" on failure.
std::string xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return hltest::programOutput(argv);
}

TEST_F(UpdateDialogs, RealQuestionBoxAnsweredWithTheKeyboard) {
    const std::string title = texts_.translate("st_new_update_title");
    std::string screenshot;
    int looks = 0;
    wxTimer answer;
    // While the box is up, the toolkit's modal loop runs this: find the box, let it paint,
    // keep a picture, then press Return (Yes is the default button) with the pointer over it.
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        std::string window = xdotool({"search", "--onlyvisible", "--name", title});
        if (window.empty() || ++looks < 3) {
            return;
        }
        window = window.substr(0, window.find('\n'));
        screenshot = gui::saveScreenshot("update_question_box");
        xdotool({"mousemove", "--window", window, "40", "40", "key", "Return"});
        answer.Stop();
    });
    answer.Start(200);
    EXPECT_TRUE(check());
    EXPECT_FALSE(screenshot.empty());
    EXPECT_TRUE(gui::waitFor("the main window is destroyed", [&] { return !frame_; }));
    EXPECT_TRUE(
        gui::waitFor("the installer's trace", [&] { return installation_.traceAppeared(); }));
}

} // namespace
