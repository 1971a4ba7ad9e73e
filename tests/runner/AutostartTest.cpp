// The autostart entry as a desktop reads it: GLib's launcher (gio launch) starts the program the
// runner names, from a folder with blanks and reserved characters.
#include "platform/Autostart.h"

#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(AutostartEntry, ADesktopStartsTheProgramFromAFolderWithAwkwardCharacters) {
    ScratchHome home;
    // Not "%": GLib looks for the program before it turns "%%" back into "%", so it refuses an
    // entry whose program path holds one, though the entry follows the rules.
    const std::string folder = home.root() + "/Horalux Desktop $HOME `x` it's \\ (1) \"q\"";
    const std::string trace = home.root() + "/started";
    ScratchHome::writeFile(folder + "/HoraluxDesktop",
                           "#!/bin/sh\nprintf '%s|%s\\n' \"$0\" $# > '" + trace + "'\n");
    fs::permissions(folder + "/HoraluxDesktop", fs::perms::owner_all);
    ASSERT_TRUE(writeAutostartFile(autostartFilePath(), folder + "/HoraluxDesktop"));
    // GLib's own reading of the entry, as a desktop's session starter reads it.
    ASSERT_EQ(hltest::runProgram({"gio", "launch", autostartFilePath()}), 0);
    ASSERT_TRUE(hltest::waitFor([&] { return fs::exists(trace); }, std::chrono::seconds(30)));
    hltest::waitFor([&] { return !hltest::readFile(trace).empty(); });
    EXPECT_EQ(hltest::readFile(trace), folder + "/HoraluxDesktop|0\n");
}

} // namespace
