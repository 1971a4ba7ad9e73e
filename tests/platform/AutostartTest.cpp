#include "platform/Autostart.h"

#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct QuoteCase {
    const char* name;
    std::string argument;
    std::string execValue; // as it stands in the file after "Exec="
};

std::ostream& operator<<(std::ostream& out, const QuoteCase& c) {
    return out << c.name;
}

class ExecLine : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ExecLine, WritesTheArgumentAsTheDesktopEntryFormatWantsAndReadsItBack) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(execLineValue({c.argument}), c.execValue);
    std::vector<std::string> back{"preset"};
    ASSERT_TRUE(parseExecLine(c.execValue, back));
    EXPECT_EQ(back, std::vector<std::string>{c.argument});
}

// The backslash case is the format's own example: a literal backslash in a quoted argument is
// four backslashes in the file (quoting doubles it, the string escape doubles it again).
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecLine,
    ::testing::Values(
        QuoteCase{"Plain", "/opt/horalux/HoraluxDesktop", "/opt/horalux/HoraluxDesktop"},
        QuoteCase{"Space", "/home/an/my apps/HoraluxDesktop",
                  "\"/home/an/my apps/HoraluxDesktop\""},
        QuoteCase{"Dollar", "/opt/a$HOME/x", "\"/opt/a\\\\$HOME/x\""},
        QuoteCase{"Backslash", "/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
        QuoteCase{"DoubleQuote", "/opt/\"q\"", "\"/opt/\\\\\"q\\\\\"\""},
        QuoteCase{"Backtick", "/opt/`id`", "\"/opt/\\\\`id\\\\`\""},
        QuoteCase{"SingleQuoteAndShellSigns", "/opt/it's;&|<>*?#()~", "\"/opt/it's;&|<>*?#()~\""},
        QuoteCase{"Percent", "/opt/100%/%U", "/opt/100%%/%%U"},
        QuoteCase{"PercentQuoted", "/opt/100 %/x", "\"/opt/100 %%/x\""},
        QuoteCase{"Tab", "/opt/a\tb", "\"/opt/a\\tb\""},
        QuoteCase{"LineFeed", "/opt/a\nb", "\"/opt/a\\nb\""},
        QuoteCase{"Utf8", "/opt/Zoë/Hora", "/opt/Zoë/Hora"},
        QuoteCase{"Equals", "/opt/a=b", "/opt/a=b"}, QuoteCase{"Empty", "", "\"\""}),
    [](const ::testing::TestParamInfo<QuoteCase>& param) { return std::string(param.param.name); });

TEST(ExecLineParse, ReadsLinesWrittenByOthers) {
    struct Case {
        const char* value;
        std::vector<std::string> arguments;
    } cases[] = {
        {"prog", {"prog"}},
        {"prog %U", {"prog"}},
        {"prog --file=%f -x", {"prog", "--file=", "-x"}},
        {"\"/a b/prog\" \"\" x", {"/a b/prog", "", "x"}},
        {"  prog   a\tb  ", {"prog", "a", "b"}},
        {"pre\"fix q\"post", {"prefix qpost"}},
        {"a\\sb", {"a", "b"}},
        {"\\sprog", {"prog"}},
        {"\"a\\\\\\\\b\"", {"a\\b"}},
        {"\"x\\\\y\"", {"x\\y"}}, // an unknown escape inside quotes keeps its backslash
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"preset"};
        ASSERT_TRUE(parseExecLine(c.value, arguments)) << c.value;
        EXPECT_EQ(arguments, c.arguments) << c.value;
    }
    std::vector<std::string> untouched{"preset"};
    EXPECT_FALSE(parseExecLine("\"/a b/prog", untouched));
    EXPECT_FALSE(parseExecLine("\"a\\\\\"", untouched)); // the closing quote is escaped
    EXPECT_EQ(untouched, std::vector<std::string>{"preset"});
}

TEST(ExecLineParse, SeveralArgumentsRoundTrip) {
    std::vector<std::string> arguments{"/my apps/prog", "--name=Zoë's", "", "100%", "a\\b\nc"};
    std::vector<std::string> back;
    ASSERT_TRUE(parseExecLine(execLineValue(arguments), back));
    EXPECT_EQ(back, arguments);
    EXPECT_EQ(escapeDesktopString(" lead and trail "), "\\slead and trail ");
}

TEST(DesktopEntry, ExecValueComesFromTheDesktopEntryGroupOnly) {
    struct Case {
        const char* name;
        const char* text;
        const char* exec;
    } cases[] = {
        {"Plain", "[Desktop Entry]\nExec=/a/b\n", "/a/b"},
        {"BlanksAroundEquals", "[Desktop Entry]\n  Exec \t=  /a/b c \n", "/a/b c "},
        {"CrLf", "[Desktop Entry]\r\nName=x\r\nExec=/a/b\r\n", "/a/b"},
        {"NoFinalLineFeed", "[Desktop Entry]\nExec=/a/b", "/a/b"},
        {"Empty", "[Desktop Entry]\nExec=\n", ""},
        {"OnlyBlanks", "[Desktop Entry]\nExec=   \n", ""},
        {"Missing", "[Desktop Entry]\nName=x\n", ""},
        {"OtherGroup", "[Desktop Action x]\nExec=/a/b\n", ""},
        {"AfterOtherGroup", "[Desktop Entry]\nName=x\n[Desktop Action x]\nExec=/a/b\n", ""},
        {"BeforeAnyGroup", "Exec=/a/b\n[Desktop Entry]\n", ""},
        {"Localised", "[Desktop Entry]\nExec[nl]=/a/b\n", ""},
        {"LongerKey", "[Desktop Entry]\nExecutable=/a/b\nTryExec=/c\n", ""},
        {"Comment", "[Desktop Entry]\n# Exec=/a/b\n", ""},
        {"LastWins", "[Desktop Entry]\nExec=/a\nExec=/b\n", "/b"},
        {"NotText", "\x01\xff[", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktopEntryExecValue(c.text), c.exec) << c.name;
    }
}

TEST(AutostartFile, PathFollowsTheConfigHome) {
    ScratchHome home;
    EXPECT_EQ(autostartFilePath(), home.root() + "/config/autostart/horalux-desktop.desktop");
    home.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(autostartFilePath(), home.root() + "/.config/autostart/horalux-desktop.desktop");
    EXPECT_EQ(pathInFolder("/opt/h/", "P"), "/opt/h/P");
    EXPECT_EQ(pathInFolder("/opt/h", "P"), "/opt/h/P");
    EXPECT_EQ(pathInFolder("", "P"), "/P");
}

TEST(AutostartFile, WrittenOnRemovedOff) {
    ScratchHome home;
    const std::string file = autostartFilePath();
    EXPECT_FALSE(autostartIsOn(file));
    EXPECT_TRUE(removeAutostartFile(file)); // nothing to remove is fine

    ASSERT_TRUE(writeAutostartFile(file, "/opt/my apps/HoraluxDesktop"));
    EXPECT_TRUE(autostartIsOn(file));
    EXPECT_EQ(ScratchHome::readFile(file), "[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Horalux Desktop\n"
                                           "Exec=\"/opt/my apps/HoraluxDesktop\"\n"
                                           "Terminal=false\n");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    EXPECT_TRUE(removeAutostartFile(file));
    EXPECT_FALSE(autostartIsOn(file));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(AutostartFile, OnMeansANonEmptyExecLine) {
    ScratchHome home;
    const std::string file = autostartFilePath();
    ScratchHome::writeFile(file, "[Desktop Entry]\nName=Horalux Desktop\nExec=\n");
    EXPECT_FALSE(autostartIsOn(file));
    ScratchHome::writeFile(file, "[Desktop Entry]\nExec=x\n");
    EXPECT_TRUE(autostartIsOn(file));
    EXPECT_FALSE(autostartIsOn(""));
    EXPECT_FALSE(autostartIsOn(home.root())); // a folder is not an entry
}

TEST(AutostartFile, UnwritableFolderFails) {
    ScratchHome home;
    // A file where the config folder belongs: no folder can be made there, not even by root.
    ScratchHome::writeFile(home.root() + "/config", "not a folder");
    EXPECT_FALSE(writeAutostartFile(autostartFilePath(), "/opt/h/HoraluxDesktop"));
    EXPECT_FALSE(autostartIsOn(autostartFilePath()));
    EXPECT_TRUE(removeAutostartFile(autostartFilePath())); // nothing can be there
}

// The real test of the quoting: a desktop-entry launcher other than ours starts the written entry.
// The program is a script in a folder whose name holds spaces and reserved characters; it writes
// the number of its arguments to a trace file. (No "%" in the name: GLib's launcher looks for the
// program before it reads "%%" as "%", so it finds no such program; other launchers follow the
// format, which the round-trip cases above check.)
TEST(AutostartFile, ALauncherStartsTheProgramFromAFolderWithReservedCharacters) {
    if (std::system("command -v gio >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "no gio launcher";
    }
    ScratchHome home;
    const std::string folder = home.root() + "/my apps $HOME `x` \"q\" a\\b (x);&'|<>*?#~";
    std::filesystem::create_directories(folder);
    const std::string program = pathInFolder(folder, kDesktopProgramFileName);
    const std::string trace = home.root() + "/trace";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\nprintf 'ran %s\\n' \"$#\" > '" << trace << "'\n";
    }
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const std::string file = autostartFilePath();
    ASSERT_TRUE(writeAutostartFile(file, program));

    std::string command = "cd '" + home.root() + "' && gio launch '" + file + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ScratchHome::readFile(file);
    for (int i = 0; i < 300 && ScratchHome::readFile(trace).empty(); ++i) {
        usleep(100 * 1000);
    }
    EXPECT_EQ(ScratchHome::readFile(trace), "ran 0\n") << ScratchHome::readFile(file);
}

} // namespace
