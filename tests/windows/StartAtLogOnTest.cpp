/*
 * Tests the start-at-log-on functions against the current user's Run key. Each test writes or
 * removes the entry, then checks the result both through the functions and through reg.exe's
 * listing via runAndRead. The first test switches off before it starts, so an earlier run leaves
 * nothing behind. The second test writes an unquoted value itself and removes it at the end, so
 * later tests start clean.
 */
#include "platform/StartAtLogOn.h"
#include "windows/WindowsSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kProgram = "C:\\Program Files\\Horalux\\HoraluxDesktop.exe";

// The exit code is dropped; callers only search the printed listing, so a failed query looks like
// a missing entry.
std::string runKeyAsShown() {
    unsigned long code = 0;
    return runAndRead("reg.exe query HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                      code);
}

} // namespace

// The Run value holds the full path in quotes; switching off removes it.
TEST(StartAtLogOn, RunValueWithTheQuotedPath) {
    ASSERT_TRUE(stopStartingAtLogOn());
    EXPECT_TRUE(startAtLogOnAvailable());
    EXPECT_FALSE(startsAtLogOn());
    EXPECT_EQ(programStartedAtLogOn(), "");

    ASSERT_TRUE(startAtLogOn(kProgram));
    EXPECT_TRUE(startsAtLogOn());
    EXPECT_EQ(programStartedAtLogOn(), kProgram);
    const std::string shown = runKeyAsShown();
    EXPECT_NE(shown.find("Horalux Desktop"), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::string("\"") + kProgram + "\""), std::string::npos) << shown;

    EXPECT_TRUE(stopStartingAtLogOn());
    EXPECT_FALSE(startsAtLogOn());
    EXPECT_TRUE(stopStartingAtLogOn()); // gone already
    EXPECT_EQ(runKeyAsShown().find("Horalux Desktop"), std::string::npos);
}

// An entry written without quotes (by another tool) is read as well.
TEST(StartAtLogOn, UnquotedValueIsRead) {
    unsigned long code = 1;
    // /f overwrites an existing value without asking, so reg.exe cannot stop and wait for input.
    runAndRead("reg.exe add HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run /v "
               "\"Horalux Desktop\" /t REG_SZ /d C:\\Horalux\\HoraluxDesktop.exe /f",
               code);
    ASSERT_EQ(code, 0u);
    EXPECT_TRUE(startsAtLogOn());
    EXPECT_EQ(programStartedAtLogOn(), "C:\\Horalux\\HoraluxDesktop.exe");
    EXPECT_TRUE(stopStartingAtLogOn());
}

TEST(StartAtLogOn, ProgramFileNamesEndInExe) {
    EXPECT_EQ(programFileName(kDesktopProgramFileName), "HoraluxDesktop.exe");
    EXPECT_EQ(programFileName("HoraluxRunner"), "HoraluxRunner.exe");
}
