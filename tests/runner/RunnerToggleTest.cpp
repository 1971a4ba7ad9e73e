// The runner's toggle and its messages, with a throw-away installation and home.
#include "runner/AutostartToggle.h"

#include "platform/Autostart.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The texts are compared whole, so these must match the runner's messages character for character.
const char* const kOn = "Horalux Desktop will start up automatically from now on.";
const char* const kOff = "Horalux Desktop will not start up automatically anymore.";
const char* const kNoPath =
    "Could not find the path on which Horalux Desktop is installed. No changes will be made.";
const char* const kNoAutostart =
    "Failed opening the windows autorun registry. Not changes will be made.";

// Writes the machine-wide store with one line under [Horalux], where the toggle looks for the
// installation path.
void install(ScratchHome& home, const std::string& pathLine) {
    ScratchHome::writeFile(home.machineWideFile(), "[Horalux]\n" + pathLine + "\n");
}

// The Exec value of the autostart entry; empty without one.
std::string entryExec() {
    return desktopEntryExecValue(ScratchHome::readFile(autostartFilePath()));
}

// Checks text, title and icon together: an error has title "Error" with the error icon, anything
// else "Info" with the information icon.
void expectMessage(const RunnerMessage& message, const char* text, bool error) {
    EXPECT_EQ(message.text, text);
    EXPECT_EQ(message.title, error ? "Error" : "Info");
    EXPECT_EQ(message.icon, error ? RunnerMessage::Icon::Error : RunnerMessage::Icon::Information);
}

TEST(RunnerToggle, OnOffAndBackAgain) {
    ScratchHome home;
    install(home, "path=\"/opt/horalux\"");
    expectMessage(toggleAutostart(), kOn, false);
    // The Exec value is the installation path followed by /HoraluxDesktop.
    EXPECT_EQ(entryExec(), "/opt/horalux/HoraluxDesktop");
    expectMessage(toggleAutostart(), kOff, false);
    EXPECT_FALSE(fs::exists(autostartFilePath()));
    expectMessage(toggleAutostart(), kOn, false);
    EXPECT_TRUE(autostartIsOn(autostartFilePath()));
}

TEST(RunnerToggle, FolderWithBlanksIsQuotedAndOneSlashIsKept) {
    ScratchHome home;
    // The trailing slash on the path is not doubled when the program name is joined, and the blank
    // makes the Exec value quoted.
    install(home, "path=\"/opt/Horalux Desktop/\"");
    expectMessage(toggleAutostart(), kOn, false);
    EXPECT_EQ(entryExec(), "\"/opt/Horalux Desktop/HoraluxDesktop\"");
}

TEST(RunnerToggle, AnEntryWithoutExecCountsAsOff) {
    ScratchHome home;
    // The path value may also stand without quotes.
    install(home, "path=/opt/horalux");
    ScratchHome::writeFile(autostartFilePath(), "[Desktop Entry]\nExec=\n");
    // An entry whose Exec is empty reads as off, so the toggle turns it on rather than removing
    // it.
    expectMessage(toggleAutostart(), kOn, false);
    EXPECT_TRUE(autostartIsOn(autostartFilePath()));
}

TEST(RunnerToggle, MissingOrEmptyPathChangesNothing) {
    // Four stores without a usable path: none at all, a section with other keys only, an empty
    // path, and a path in a section the toggle does not read.
    for (const char* store : {"", "[Horalux]\nupdateHost=x\n", "[Horalux]\npath=\"\"\n",
                              "[Other]\npath=/opt/horalux\n"}) {
        ScratchHome home;
        // The empty case writes no file, so there is no machine-wide store at all.
        if (*store) {
            ScratchHome::writeFile(home.machineWideFile(), store);
        }
        expectMessage(toggleAutostart(), kNoPath, true);
        EXPECT_FALSE(fs::exists(autostartFilePath())) << store;
        // An entry that is on stays on.
        ASSERT_TRUE(writeAutostartFile(autostartFilePath(), "/opt/x/HoraluxDesktop"));
        expectMessage(toggleAutostart(), kNoPath, true);
        EXPECT_TRUE(autostartIsOn(autostartFilePath())) << store;
    }
}

TEST(RunnerToggle, AutostartFolderThatCannotBeWrittenIsTold) {
    ScratchHome home;
    install(home, "path=/opt/horalux");
    // A file where the autostart folder belongs: no entry can be made there, not even by root.
    ScratchHome::writeFile(home.root() + "/config/autostart", "not a folder");
    expectMessage(toggleAutostart(), kNoAutostart, true);
    // The file put in the folder's place is left as it was.
    EXPECT_EQ(ScratchHome::readFile(home.root() + "/config/autostart"), "not a folder");
}

TEST(RunnerToggle, EntryThatCannotBeRemovedIsTold) {
    ScratchHome home;
    install(home, "path=/opt/horalux");
    // A folder in place of the entry file: it reads as no entry, and cannot be replaced.
    fs::create_directories(autostartFilePath());
    expectMessage(toggleAutostart(), kNoAutostart, true);
    EXPECT_TRUE(fs::is_directory(autostartFilePath()));
}

} // namespace
