/*
 * Checks that commandLineOf joins arguments into one Windows command line that the system's own
 * splitter turns back into the same list, and that plain arguments stay unquoted.
 * startDetachedProcess is then checked with a real program that receives such arguments, and with
 * an empty list, a missing file and a bare program name.
 */
#include "platform/windows/CommandLine.h"
#include "platform/ChildProcess.h"
#include "platform/Folders.h"
#include "platform/windows/Registry.h"
#include "platform/windows/Text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>

namespace {

// The arguments as the started program's runtime splits its command line.
std::vector<std::string> splitAsTheSystemDoes(const std::string& line) {
    int count = 0;
    // A program name first, as a real command line has.
    LPWSTR* parts = ::CommandLineToArgvW(widen("p.exe " + line).c_str(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(narrow(parts[i]));
    }
    ::LocalFree(parts);
    return arguments;
}

} // namespace

TEST(CommandLine, EveryArgumentComesBackUnchanged) {
    // Each case is a quoting edge: an empty argument, blanks, quotes, a trailing backslash,
    // backslashes right before a quote, a tab, a leading double backslash, non-ASCII bytes, and
    // characters a shell would treat specially.
    const std::vector<std::vector<std::string>> cases = {
        {"plain"},
        {"C:\\Program Files\\Horalux\\HoraluxDesktop.exe"},
        {""},
        {"a b", "", "c"},
        {"say \"hi\""},
        {"C:\\ends in backslash\\"},
        {"back\\\\\"slash"},
        {"tab\there"},
        {"\\\\server\\share"},
        {"J\xc3\xbcrgen \xc3\x86r\xc3\xb8"},
        {"%PATH%", "^&|<>"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        EXPECT_EQ(splitAsTheSystemDoes(commandLineOf(arguments)), arguments)
            << commandLineOf(arguments);
    }
}

TEST(CommandLine, PlainArgumentsStayUnquoted) {
    EXPECT_EQ(commandLineOf({"C:\\Horalux\\HoraluxRunner.exe"}), "C:\\Horalux\\HoraluxRunner.exe");
    // An argument is quoted only when it needs it; here "a b" holds a blank and c is left bare.
    EXPECT_EQ(commandLineOf({"a b", "c"}), "\"a b\" c");
}

// A real program gets the arguments as they were: reg.exe writes a value whose name and text hold
// blanks and quotes.
TEST(ChildProcess, StartsTheProgramWithItsArguments) {
    wchar_t system[MAX_PATH];
    ASSERT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    const std::string reg = pathInFolder(narrow(system), "reg.exe");
    EXPECT_EQ(startDetachedProcess({reg, "add", "HKCU\\Software\\HoraluxChild", "/v", "a \"b\" c",
                                    "/t", "REG_SZ", "/d", "x y\\", "/f"}),
              ChildStartResult::Started);
    RegistryKey key;
    std::string value;
    // The process is detached, so its registry write lands at some later moment; the value is
    // polled for up to 100 times 100 ms before the test gives up.
    for (int i = 0; i < 100 && value.empty(); ++i) {
        ::Sleep(100);
        if (key.open(RegistryRoot::CurrentUser, "Software\\HoraluxChild", RegistryAccess::Read)) {
            key.readString("a \"b\" c", value);
        }
    }
    // The trailing backslash and the quotes in the value's name test quoting at the line's end and
    // inside an argument with a real receiver.
    EXPECT_EQ(value, "x y\\");
    EXPECT_EQ(startDetachedProcess({}), ChildStartResult::NoProgram);
    EXPECT_EQ(startDetachedProcess({"C:\\nowhere\\none.exe"}), ChildStartResult::ExecFailed);
    EXPECT_EQ(startDetachedProcess({"reg.exe"}), ChildStartResult::ExecFailed); // never searched
}
