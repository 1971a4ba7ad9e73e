// The autostart entry and its Exec line: quoting by the Desktop Entry rules, checked by reading
// it back and by letting GLib's launcher (gio launch) start a program in an awkward folder.
#include "platform/Autostart.h"

#include "config/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct ExecCase {
    const char* name;
    std::string path;
    std::string exec; // the value written after "Exec="
};

void PrintTo(const ExecCase& c, std::ostream* out) {
    *out << c.name;
}

class ExecQuoting : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecQuoting, WrittenByTheRulesAndReadBackWhole) {
    const ExecCase& c = GetParam();
    EXPECT_EQ(desktopExecValue(c.path), c.exec);
    std::vector<std::string> arguments;
    ASSERT_TRUE(desktopExecArguments(desktopExecValue(c.path), arguments));
    EXPECT_EQ(arguments, std::vector<std::string>{c.path});
}

INSTANTIATE_TEST_SUITE_P(
    Table, ExecQuoting,
    testing::Values(
        ExecCase{"Plain", "/usr/lib/horalux/HoraluxDesktop", "/usr/lib/horalux/HoraluxDesktop"},
        ExecCase{"Blank", "/opt/Horalux Desktop/HoraluxDesktop",
                 "\"/opt/Horalux Desktop/HoraluxDesktop\""},
        ExecCase{"DollarAndQuote", "/opt/a$b\"c/HoraluxDesktop",
                 "\"/opt/a\\\\$b\\\\\"c/HoraluxDesktop\""},
        ExecCase{"Backslash", "/opt/a\\b/HoraluxDesktop", "\"/opt/a\\\\\\\\b/HoraluxDesktop\""},
        ExecCase{"BackQuoteAndSingleQuote", "/opt/it's `x`/HoraluxDesktop",
                 "\"/opt/it's \\\\`x\\\\`/HoraluxDesktop\""},
        ExecCase{"Percent", "/opt/100%/HoraluxDesktop", "/opt/100%%/HoraluxDesktop"},
        ExecCase{"PercentQuoted", "/opt/100 %f/HoraluxDesktop", "\"/opt/100 %%f/HoraluxDesktop\""},
        ExecCase{"LineBreakAndTab", "/opt/a\nb\tc/HoraluxDesktop",
                 "\"/opt/a\\nb\\tc/HoraluxDesktop\""},
        ExecCase{"Reserved", "/opt/a&b;c|d<e>f~g*h?i#j(k)/HoraluxDesktop",
                 "\"/opt/a&b;c|d<e>f~g*h?i#j(k)/HoraluxDesktop\""},
        ExecCase{"Utf8AndEquals", "/opt/caf\xc3\xa9=1/HoraluxDesktop",
                 "/opt/caf\xc3\xa9=1/HoraluxDesktop"}));

TEST(ExecArguments, MalformedValuesAreRefused) {
    std::vector<std::string> arguments = {"untouched"};
    for (const char* exec : {"\"open", "/opt/a b\"", "/opt/%f", "a$b", "\"50%\"", "a\\\\b"}) {
        EXPECT_FALSE(desktopExecArguments(exec, arguments)) << exec;
        EXPECT_EQ(arguments, std::vector<std::string>{"untouched"}) << exec;
    }
    ASSERT_TRUE(desktopExecArguments("prog  \"a b\"  c\\sd", arguments));
    // "\s" is a blank, and a blank outside quotes separates arguments.
    EXPECT_EQ(arguments, (std::vector<std::string>{"prog", "a b", "c", "d"}));
}

TEST(AutostartEntry, WrittenReadAndRemoved) {
    ScratchHome home;
    EXPECT_EQ(autostartFilePath(), home.root() + "/config/autostart/horalux-desktop.desktop");
    EXPECT_FALSE(autostartEnabled());
    EXPECT_TRUE(removeAutostartEntry()) << "no entry is no failure";

    ASSERT_TRUE(writeAutostartEntry("/opt/Horalux Desktop/HoraluxDesktop"));
    EXPECT_TRUE(autostartEnabled());
    EXPECT_EQ(ScratchHome::readFile(autostartFilePath()),
              "[Desktop Entry]\nType=Application\nName=Horalux Desktop\n"
              "Exec=\"/opt/Horalux Desktop/HoraluxDesktop\"\n");
    struct stat info {};
    ASSERT_EQ(::stat(autostartFilePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    EXPECT_TRUE(removeAutostartEntry());
    EXPECT_FALSE(fs::exists(autostartFilePath()));
    EXPECT_FALSE(autostartEnabled());
}

TEST(AutostartEntry, OnlyANonEmptyExecOfTheDesktopEntryGroupMeansOn) {
    ScratchHome home;
    struct Case {
        const char* contents;
        bool on;
        const char* exec; // nullptr: none read
    } cases[] = {
        {"[Desktop Entry]\nExec=/opt/x\n", true, "/opt/x"},
        {"[Desktop Entry]\r\nName=x\r\nExec = /opt/x  \r\n", true, "/opt/x"},
        {"[Desktop Entry]\nExec=\n", false, ""},
        {"[Desktop Entry]\nName=Horalux Desktop\n", false, nullptr},
        {"[Desktop Action go]\nExec=/opt/x\n", false, nullptr},
        {"[Desktop Entry]\n#Exec=/opt/x\nTryExec=/opt/y\n", false, nullptr},
        {"[Desktop Entry]\nExec=/opt/first\nExec=/opt/second\n", true, "/opt/first"},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        ScratchHome::writeFile(autostartFilePath(), c.contents);
        EXPECT_EQ(autostartEnabled(), c.on) << c.contents;
        std::string exec = "preset";
        EXPECT_EQ(readAutostartExec(exec), c.exec != nullptr) << c.contents;
        EXPECT_EQ(exec, c.exec ? c.exec : "preset") << c.contents;
    }
}

TEST(AutostartEntry, ADesktopStartsTheProgramFromAFolderWithAwkwardCharacters) {
    ScratchHome home;
    // Not "%": GLib looks for the program before it turns "%%" back into "%", so it refuses an
    // entry whose program path holds one, though the entry follows the rules.
    const std::string folder = home.root() + "/Horalux Desktop $HOME `x` it's \\ (1) \"q\"";
    const std::string trace = home.root() + "/started";
    ScratchHome::writeFile(folder + "/HoraluxDesktop",
                           "#!/bin/sh\nprintf '%s|%s\\n' \"$0\" $# > '" + trace + "'\n");
    fs::permissions(folder + "/HoraluxDesktop", fs::perms::owner_all);
    ASSERT_TRUE(writeAutostartEntry(folder + "/HoraluxDesktop"));
    // GLib's own reading of the entry, as a desktop's session starter reads it.
    ASSERT_EQ(hltest::runProgram({"gio", "launch", autostartFilePath()}), 0);
    ASSERT_TRUE(hltest::waitFor([&] { return fs::exists(trace); }, std::chrono::seconds(30)));
    hltest::waitFor([&] { return !hltest::readFile(trace).empty(); });
    EXPECT_EQ(hltest::readFile(trace), folder + "/HoraluxDesktop|0\n");
}

} // namespace
