/*
 * Runs the program under test as a child process in a scratch home and inspects it from outside.
 * SetUp prepares a private runtime folder, install lays out an installation that the machine-wide
 * store names, and start launches HL_PROGRAM with its output in log_. exitStatus and running reap
 * the child through waitpid and set pid_ to -1, so TearDown does not stop it again. The window
 * helpers find the program's windows by its X class.
 */
#include "ProgramFixture.h"

#include "harness/GuiHarness.h"
#include "support/TestSupport.h"

#include <wx/uiaction.h>

#include <filesystem>
#include <iostream>

#include <sys/stat.h>
#include <sys/wait.h>

namespace programtest {

using xprobe::XWindow;

bool findTrayIcon(XWindow& icon) {
    return xprobe::findTrayIcon(kClass, icon);
}

bool mainWindowShown(XWindow* found) {
    auto windows = xprobe::viewableWindows(kClass, "Horalux Desktop");
    if (windows.empty()) {
        return false;
    }
    if (found) {
        *found = windows.front();
    }
    return true;
}

void ProgramTest::SetUp() {
    // The runtime folder is given mode 0700 before XDG_RUNTIME_DIR points at it.
    std::filesystem::create_directories(runtime_);
    ::chmod(runtime_.c_str(), 0700);
    home_.set("XDG_RUNTIME_DIR", runtime_);
    home_.set("BROWSER", nullptr);
}

void ProgramTest::TearDown() {
    if (HasFailure()) {
        // running() is evaluated first, so ended_ is filled if the child ended meanwhile.
        std::cerr << "program " << (running() ? "running" : ended_) << ", output:\n"
                  << hltest::readFile(log_) << "\nwindows:\n";
        for (const XWindow& w : xprobe::allWindows()) {
            std::cerr << "  " << w.className << " \"" << w.title << "\" " << w.x << "," << w.y
                      << " " << w.width << "x" << w.height << (w.viewable ? " viewable" : "")
                      << (w.overrideRedirect ? " override-redirect" : "") << "\n";
        }
    }
    // Only a child that has not been reaped yet is stopped.
    if (pid_ > 0) {
        hltest::stopProgram(pid_);
    }
}

void ProgramTest::install(const std::string& languageList) {
    std::filesystem::create_directories(installation_ + "/Data");
    // With a list given, Language holds nothing but languages.lns, instead of a link to the
    // shipped folder.
    if (languageList.empty()) {
        std::filesystem::create_directory_symlink(gui::sourceDir() + "/Data/Language",
                                                  installation_ + "/Data/Language");
    } else {
        ScratchHome::writeFile(installation_ + "/Data/Language/languages.lns", languageList);
    }
    std::filesystem::create_directory_symlink(gui::sourceDir() + "/Data/Graphics",
                                              installation_ + "/Data/Graphics");
    nameInstallation(installation_);
}

void ProgramTest::nameInstallation(const std::string& folder) {
    ScratchHome::writeFile(home_.machineWideFile(), "[Horalux]\npath=" + folder + "\n");
}

void ProgramTest::start(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{HL_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = hltest::startProgram(argv, log_);
    ASSERT_GT(pid_, 0);
}

void ProgramTest::startAgainst(const std::string& server, const std::string& user,
                               const std::string& password) {
    start({"-s", server, "-u", user, "-p", password});
}

int ProgramTest::exitStatus(int timeoutMs) {
    // Polls without blocking until the child is reaped or timeoutMs passes. On a timeout pid_
    // stays set, so TearDown still stops the program; an end by signal also gives -1.
    int status = 0;
    bool ended = gui::waitFor(
        "the program to end", [&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeoutMs);
    if (!ended) {
        return -1;
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProgramTest::running() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    // Any result other than pid_, an error included, counts as still running.
    if (waitpid(pid_, &status, WNOHANG) != pid_) {
        return true;
    }
    ended_ = WIFEXITED(status) ? "ended with status " + std::to_string(WEXITSTATUS(status))
                               : "ended by signal " + std::to_string(WTERMSIG(status));
    pid_ = -1;
    return false;
}

void ProgramTest::confirmMessageBox(const std::string& title, const std::string& screenshot) {
    XWindow box;
    ASSERT_TRUE(gui::waitFor("a message box titled " + title, [&] {
        for (const XWindow& window : xprobe::viewableWindows(kClass, title)) {
            if (window.title == title) {
                box = window;
                return true;
            }
        }
        return false;
    }));
    gui::settle(500); // let it paint before the screenshot
    gui::saveScreenshot(screenshot);
    wxUIActionSimulator input;
    input.MouseMove(box.x + box.width / 2, box.y + 10);
    gui::settle(200);
    input.Char(WXK_RETURN);
}

std::string ProgramTest::everyFile() const {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             home_.root(), std::filesystem::directory_options::skip_permission_denied)) {
        // Unreadable folders are skipped instead of throwing, and the program's own log is left
        // out.
        if (entry.is_regular_file() && entry.path() != log_) {
            all += hltest::readFile(entry.path().string());
        }
    }
    return all;
}

} // namespace programtest
