// The whole program as a native Wayland client under weston's headless backend, with a private
// session bus that has a StatusNotifierWatcher of our own: it starts without toolkit warnings,
// logs in to the demo service, puts its item in the panel, shows its window when the item is
// activated, and ends cleanly from the item's menu or on SIGTERM. Screenshots come from weston.
#include "support/DemoService.h"
#include "support/DesktopBus.h"
#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

const char* const kSocket = "hl-wayland-test";

class WaylandProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hltest::sharedSessionBus().ok());
        fs::create_directories(runtime_);
        ::chmod(runtime_.c_str(), 0700);
        home_.set("XDG_RUNTIME_DIR", runtime_);
        home_.set("DISPLAY", nullptr);
        home_.set("WAYLAND_DISPLAY", kSocket);
        home_.set("GDK_BACKEND", "wayland");
        home_.set("NO_AT_BRIDGE", "1");
        home_.set("GSETTINGS_BACKEND", "memory");
        home_.set("GTK_THEME", "Adwaita");
        // The browser records what it is asked to open.
        const std::string browser = home_.root() + "/browser";
        ScratchHome::writeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + opened_ + "\n");
        ::chmod(browser.c_str(), 0755);
        home_.set("BROWSER", browser);
        weston_ = hltest::startProgram({"weston", "--backend=headless-backend.so", "--use-pixman",
                                        "--width=1024", "--height=768", "--idle-time=0", "--debug",
                                        std::string("--socket=") + kSocket},
                                       home_.root() + "/weston.log");
        ASSERT_GT(weston_, 0);
        ASSERT_TRUE(hltest::waitFor([&] { return fs::exists(runtime_ + "/" + kSocket); },
                                    std::chrono::seconds(30)))
            << hltest::readFile(home_.root() + "/weston.log");

        fs::create_directories(installation_ + "/Data");
        const std::string source = std::getenv("HL_SOURCE_DIR");
        fs::create_directory_symlink(source + "/Data/Language", installation_ + "/Data/Language");
        fs::create_directory_symlink(source + "/Data/Graphics", installation_ + "/Data/Graphics");
        ScratchHome::writeFile(home_.machineWideFile(), "[Horalux]\npath=" + installation_ + "\n");
    }

    void TearDown() override {
        if (HasFailure()) {
            std::cerr << "program output:\n" << hltest::readFile(log_) << "\n";
        }
        if (pid_ > 0) {
            hltest::stopProgram(pid_);
        }
        hltest::stopProgram(weston_);
    }

    void start(const std::string& server) {
        pid_ = hltest::startProgram({HL_PROGRAM, "-s", server, "-u", "demo", "-p", "demo"}, log_);
        ASSERT_GT(pid_, 0);
    }

    // The program's exit status once it ends, or -1 (still running, or ended by a signal).
    int exitStatus() {
        int status = 0;
        const bool ended = hltest::waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                                           std::chrono::seconds(20));
        if (!ended) {
            return -1;
        }
        pid_ = -1;
        if (WIFSIGNALED(status)) {
            std::cerr << "ended by signal " << WTERMSIG(status) << "\n";
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The item's bus name once the program has registered it.
    std::string registeredItem(hltest::TestStatusNotifierWatcher& watcher) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (watcher.items().empty() && std::chrono::steady_clock::now() < end) {
            hltest::pumpMainContext();
        }
        return watcher.items().empty() ? "" : watcher.items().front();
    }

    // A screenshot of the compositor's output in the build's screenshot folder.
    void screenshot(const std::string& name) {
        const std::string folder =
            std::string(std::getenv("HL_BUILD_DIR")) + "/screenshots/wayland_test";
        fs::create_directories(folder);
        hltest::TempDir work;
        hltest::runProgram({"weston-screenshooter"}, home_.root() + "/screenshooter.log",
                           work.path());
        for (const auto& entry : fs::directory_iterator(work.path())) {
            fs::copy_file(entry.path(), folder + "/" + name + ".png",
                          fs::copy_options::overwrite_existing);
        }
    }

    // Lines the toolkit, GTK, GDK or GLib wrote as warnings or errors. Weston's headless
    // backend has no input devices, so the compositor offers no seat at all, and GDK complains
    // when the toolkit asks for the keyboard or pointer; a desktop always has a seat.
    std::vector<std::string> toolkitComplaints() const {
        std::vector<std::string> lines;
        std::istringstream in(hltest::readFile(log_));
        for (std::string line; std::getline(in, line);) {
            if (line.find("assertion 'GDK_IS_SEAT (seat)' failed") != std::string::npos ||
                line.find("assertion 'GDK_IS_DEVICE (device)' failed") != std::string::npos) {
                continue;
            }
            for (const char* mark : {"WARNING", "CRITICAL", "Warning", "Error", "assert"}) {
                if (line.find(mark) != std::string::npos) {
                    lines.push_back(line);
                    break;
                }
            }
        }
        return lines;
    }

    ScratchHome home_;
    std::string runtime_ = home_.root() + "/runtime";
    std::string installation_ = home_.root() + "/install";
    std::string log_ = home_.root() + "/program.log";
    std::string opened_ = home_.root() + "/opened.txt";
    int weston_ = -1;
    int pid_ = -1;
};

TEST_F(WaylandProgram, StartsLogsInSitsInThePanelAndEndsFromItsMenu) {
    hltest::DemoService demo;
    ASSERT_TRUE(demo.ok()) << demo.log();
    hltest::TestStatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.ok());
    start(demo.address());

    const std::string item = registeredItem(watcher);
    ASSERT_FALSE(item.empty());
    const auto menu = watcher.openMenu(item);
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(menu[0].label, "Open Horalux");
    EXPECT_EQ(menu[6].label, "Exit");
    screenshot("in-the-panel");
    // Logged in: the website entry opens the server (after a failed login, the vendor's site).
    ASSERT_TRUE(watcher.choose(item, 4));
    EXPECT_TRUE(hltest::waitFor([&] { return !hltest::readFile(opened_).empty(); },
                                std::chrono::seconds(20)));
    EXPECT_EQ(hltest::readFile(opened_), demo.address() + "\n");

    ASSERT_TRUE(watcher.activate(item));
    hltest::waitFor([] { return false; }, std::chrono::seconds(2)); // let it draw
    screenshot("opened");

    EXPECT_TRUE(toolkitComplaints().empty()) << hltest::readFile(log_);
    ASSERT_TRUE(watcher.choose(item, 2));
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(WaylandProgram, EndsCleanlyOnSigterm) {
    hltest::DemoService demo;
    ASSERT_TRUE(demo.ok()) << demo.log();
    hltest::TestStatusNotifierWatcher watcher;
    start(demo.address());
    const std::string item = registeredItem(watcher);
    ASSERT_FALSE(item.empty());

    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(toolkitComplaints().empty()) << hltest::readFile(log_);
}

} // namespace
