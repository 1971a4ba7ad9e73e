#pragma once
// What the tests of the whole program share: HoraluxDesktop started as a user starts it (with -s,
// -u and -p), a throw-away home, runtime folder and installation, and looks at what it shows on
// the X server, how it ends and which files it leaves. The program is HL_PROGRAM of the test
// target (the shipped build, or the test build with the hooks of app/TestHooks.h).
#include "support/ScratchHome.h"
#include "support/XWindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace programtest {

inline constexpr const char* kClass = "HoraluxDesktop";

bool findTrayIcon(xprobe::XWindow& icon);
// The viewable main window (titled "Horalux Desktop...").
bool mainWindowShown(xprobe::XWindow* found = nullptr);

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Prints the program's output and the screen's windows when the test failed; stops the
    // program.
    void TearDown() override;

    // An installation folder with the shipped data (or the given languages list), named by the
    // machine-wide store.
    void install(const std::string& languageList = "");
    void nameInstallation(const std::string& folder);

    void start(const std::vector<std::string>& arguments);
    void startAgainst(const std::string& server, const std::string& user,
                      const std::string& password);

    // Waits for the program to end; its exit status, or -1.
    int exitStatus(int timeoutMs = 30000);
    // False once the program has ended; how it ended is kept for the test's messages.
    bool running();

    // Waits for a message box with this title, saves a screenshot, and confirms it with Enter.
    void confirmMessageBox(const std::string& title, const std::string& screenshot);

    // Every byte of every file below the throw-away home and installation.
    std::string everyFile() const;

    ScratchHome home_;
    std::string runtime_ = home_.root() + "/runtime";
    std::string installation_ = home_.root() + "/install";
    std::string log_ = home_.root() + "/program.log";
    int pid_ = -1;
    std::string ended_;
};

} // namespace programtest
