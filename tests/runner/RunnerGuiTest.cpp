// The HoraluxRunner program itself in a real X server: its message box is found, kept as a
// screenshot and answered with the keyboard; the program then ends with exit code 0.
#include "harness/GuiHarness.h"
#include "platform/Autostart.h"
#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return hltest::programOutput(argv);
}

// Runs the runner, waits for its box titled `title`, saves a screenshot as `shot`, answers the
// box with Return and gives the program's exit code (-1 when anything went wrong).
int runAndAnswer(const std::string& title, const std::string& shot) {
    const int pid = hltest::startProgram({HL_RUNNER_PROGRAM});
    if (pid < 0) {
        return -1;
    }
    std::string window;
    const bool shown = gui::waitFor("the runner's box " + title, [&] {
        window = xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"});
        return !window.empty();
    });
    int status = -1;
    if (shown) {
        window = window.substr(0, window.find('\n'));
        gui::settle(500); // let it paint
        gui::saveScreenshot(shot);
        xdotool({"mousemove", "--window", window, "30", "30", "key", "Return"});
    }
    bool ended =
        gui::waitFor("the runner ends", [&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        hltest::stopProgram(pid);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RunnerProgram, SwitchesOnAndOffAndTellsTheUser) {
    ScratchHome home;
    ScratchHome::writeFile(home.machineWideFile(), "[Horalux]\npath=\"/opt/Horalux Desktop\"\n");
    EXPECT_EQ(runAndAnswer("Info", "runner_on"), 0);
    EXPECT_EQ(desktopEntryExecValue(ScratchHome::readFile(autostartFilePath())),
              "\"/opt/Horalux Desktop/HoraluxDesktop\"");
    EXPECT_EQ(runAndAnswer("Info", "runner_off"), 0);
    EXPECT_FALSE(fs::exists(autostartFilePath()));
}

TEST(RunnerProgram, WithoutAnInstallationPathItShowsTheErrorAndChangesNothing) {
    ScratchHome home;
    EXPECT_EQ(runAndAnswer("Error", "runner_no_path"), 0);
    EXPECT_FALSE(fs::exists(autostartFilePath()));
}

} // namespace
