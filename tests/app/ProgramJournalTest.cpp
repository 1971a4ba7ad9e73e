// Typed hours that were never saved survive the end of the program, watched from outside: the
// test build of HoraluxDesktop against the demo service (Thursday 2026-12-17), hours typed into
// a row's day field with the real keyboard, then the program killed (SIGKILL) or logged out
// (SIGTERM). The next start puts them back into the field, marks the row and says so; Ctrl+S then
// saves them, and the demo service holds them once.
#include "ProgramFixture.h"

#include "harness/GuiHarness.h"
#include "hours/core/Journal.h"
#include "service/Webservice.h"
#include "support/DemoService.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include <csignal>
#include <filesystem>
#include <system_error>

using programtest::findTrayIcon;
using xprobe::XWindow;

namespace {

constexpr const char* kDay = "2026-12-17";
constexpr int kAlgemeen = 5001; // demo's first row: 1.5 hours on the day

class ProgramJournal : public programtest::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(demo_.ok()) << demo_.log();
        install();
        home_.set("HORALUX_TEST_NOW", "2026-12-17 10:00:00");
        ScratchHome::writeFile(home_.perUserFile(), "[Horalux]\nautomaticUpdates=0\n");
    }

    // Starts the program as demo, waits for its icon and shows its window (a second start asks
    // the first to show it).
    void startAndShow() {
        startAgainst(demo_.address(), "demo", "demo");
        XWindow icon;
        ASSERT_TRUE(gui::waitFor(
            "the tray icon", [&] { return findTrayIcon(icon); }, 60000));
        const int first = pid_;
        pid_ = -1;
        start({"-s", demo_.address(), "-u", "demo", "-p", "demo"});
        ASSERT_EQ(exitStatus(), 0);
        pid_ = first;
        ASSERT_TRUE(
            gui::waitFor("the window", [&] { return programtest::mainWindowShown(&window_); }));
        // The week is loaded once the first row's day field shows its hours.
        gui::settle(1500);
    }

    // The first row's day field, on the screen (the window has no frame without a window
    // manager): right of the clock on the row's icon line.
    wxPoint dayField() const { return {window_.x + 433, window_.y + 118}; }

    void typeIntoDayField(const std::string& text) {
        wxUIActionSimulator input;
        input.MouseMove(dayField());
        gui::settle(200);
        input.MouseClick();
        gui::settle(300);
        input.Char('a', wxMOD_CONTROL);
        input.Text(text.c_str());
        gui::settle(100);
    }

    // The typed input the journal file of demo on the demo service holds now (its last whole
    // frame).
    std::vector<JournalInput> keptInput() const {
        // The data folder appears with the first write: until then nothing is kept.
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator at(home_.root() + "/data", error), end;
             !error && at != end; at.increment(error)) {
            if (at->path().filename().string().rfind("journal-", 0) == 0) {
                const auto contents = parseJournalFile(hltest::readFile(at->path().string()));
                return contents ? contents->inputs : std::vector<JournalInput>{};
            }
        }
        return {};
    }
    // Whether it holds `dayText` typed into the first row's day field.
    bool keeps(const std::string& dayText) const {
        for (const JournalInput& input : keptInput()) {
            if (input.bookingId == kAlgemeen && input.date == kDay && input.input.hasDayField &&
                input.input.dayText == dayText) {
                return true;
            }
        }
        return false;
    }

    // The hours of the booking's entries on the day, as the demo service holds them.
    std::vector<double> hoursOnTheDay(int booking) {
        Webservice client;
        client.setServer(demo_.address());
        client.userName = "demo";
        client.userPassword = "demo";
        ProjectdataRequest request;
        request.MEDEWERKERID = 1;
        request.DATUM = kDay;
        request.DAGEN = 1;
        request.ALLEENGESCHREVEN = 1;
        ProjectdataResult day;
        EXPECT_EQ(client.getUrenschrijvenProjectdata(request, day), CallResult::Ok);
        std::vector<double> hours;
        std::function<void(const RecordList<ProjectData>&)> walk = [&](const auto& rows) {
            for (const auto& row : rows) {
                if (row->ID == booking) {
                    for (const auto& entry : row->UURDATA) {
                        if (entry->DATUM == kDay) {
                            hours.push_back(entry->UREN);
                        }
                    }
                }
                walk(row->DATA);
            }
        };
        walk(day.rows);
        return hours;
    }

    // After a start that found typed hours: they are in the field (Ctrl+S saves them), and the
    // journal is empty of them afterwards.
    void savedAfterTheStart(const std::string& screenshot, double hours) {
        ASSERT_NO_FATAL_FAILURE(startAndShow());
        gui::saveScreenshot(screenshot);
        ASSERT_NO_FATAL_FAILURE(saved(screenshot, hours));
    }

    void saved(const std::string& screenshot, double hours) {
        wxUIActionSimulator input;
        input.MouseMove(window_.x + 240, window_.y + 500);
        gui::settle(200);
        input.Char('s', wxMOD_CONTROL);
        ASSERT_TRUE(gui::waitFor(
            "the save", [&] { return hoursOnTheDay(kAlgemeen) == std::vector<double>{hours}; }));
        ASSERT_TRUE(
            gui::waitFor("the journal without the input", [&] { return keptInput().empty(); }));
        gui::settle(500);
        gui::saveScreenshot(screenshot + "-saved");
    }

    hltest::DemoService demo_{kDay};
    XWindow window_;
};

TEST_F(ProgramJournal, HoursTypedBeforeAKillComeBack) {
    ASSERT_NO_FATAL_FAILURE(startAndShow());
    gui::saveScreenshot("j01-opened");
    typeIntoDayField("6.5");
    // Kept within half a second of the last key, flushed to disk.
    ASSERT_TRUE(gui::waitFor("the typed hours in the journal", [&] { return keeps("6.5"); }));
    gui::saveScreenshot("j02-typed");
    ASSERT_EQ(::kill(pid_, SIGKILL), 0);
    EXPECT_EQ(exitStatus(), -1);
    EXPECT_EQ(hoursOnTheDay(kAlgemeen), std::vector<double>{1.5}) << "nothing saved yet";

    ASSERT_NO_FATAL_FAILURE(startAndShow());
    gui::saveScreenshot("j03-back-after-kill");
    // A click on the row's mark asks whether to discard its hours; Escape keeps them.
    wxUIActionSimulator input;
    input.MouseMove(window_.x + 430, window_.y + 94);
    gui::settle(200);
    input.MouseClick();
    XWindow box;
    ASSERT_TRUE(gui::waitFor("the discard question", [&] {
        for (const XWindow& window : xprobe::viewableWindows(programtest::kClass, "Confirm")) {
            box = window;
        }
        return box.id != 0;
    }));
    gui::settle(500);
    gui::saveScreenshot("j03b-discard-question");
    input.MouseMove(box.x + box.width / 2, box.y + 10);
    gui::settle(200);
    input.Char(WXK_ESCAPE);
    ASSERT_TRUE(gui::waitFor("the question gone", [&] {
        return xprobe::viewableWindows(programtest::kClass, "Confirm").empty();
    }));
    EXPECT_TRUE(keeps("6.5"));

    ASSERT_NO_FATAL_FAILURE(saved("j03-back-after-kill", 6.5));
}

TEST_F(ProgramJournal, HoursTypedJustBeforeALogoutComeBack) {
    ASSERT_NO_FATAL_FAILURE(startAndShow());
    typeIntoDayField("3.25");
    // The session's logout at once, before the half second is over: the program keeps the
    // input as it ends.
    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(keeps("3.25"));

    savedAfterTheStart("j04-back-after-logout", 3.25);
}

} // namespace
