/*
 * Checks the folder lookups against the live system: the roaming data folder and its subfolder,
 * the temporary and current folders, path joining, and turning a seconds count into local calendar
 * time. One test needs HL_EXPECTED_USER set to the account name and skips otherwise.
 */
#include "foundation/DataFolder.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/LocalTime.h"
#include "platform/windows/Text.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

TEST(WindowsFolders, DataFolderIsTheRoamingApplicationDataFolderAndHoralux) {
    const std::string home = userDataHome();
    ASSERT_FALSE(home.empty());
    EXPECT_NE(home.find("AppData\\Roaming"), std::string::npos) << home;
    EXPECT_EQ(dataFolder(), home + "\\Horalux");
    // Only the path is built.
    EXPECT_EQ(::GetFileAttributesW(widen(dataFolder()).c_str()), INVALID_FILE_ATTRIBUTES);
}

// The user's name (not ASCII in the test run) reaches the paths as UTF-8, and the folder made
// there takes a file that reads back.
TEST(WindowsFolders, DataFolderOfAUserWithAName) {
    const wchar_t* expected = ::_wgetenv(L"HL_EXPECTED_USER");
    if (expected == nullptr) {
        GTEST_SKIP() << "HL_EXPECTED_USER names the user the test runs as";
    }
    const std::string folder = dataFolder();
    // narrow turns the wide environment value into UTF-8. The backslashes on both sides make it
    // match a whole folder name, not part of one.
    EXPECT_NE(folder.find("\\" + narrow(expected) + "\\"), std::string::npos) << folder;
    ASSERT_TRUE(makeFolders(folder, FileAccess::OwnerOnly));
    const std::string file = pathInFolder(folder, "weekstates.txt");
    ASSERT_TRUE(replaceFileAtomically(file, "=+=\r\n", FileAccess::OwnerOnly));
    std::string bytes;
    EXPECT_EQ(readWholeFile(file, bytes), FileReadResult::Ok);
    EXPECT_EQ(bytes, "=+=\r\n");
    EXPECT_TRUE(removeFile(file));
    ::RemoveDirectoryW(widen(folder).c_str());
}

TEST(WindowsFolders, TemporaryAndCurrentFolder) {
    const std::string temporary = temporaryFolder();
    ASSERT_FALSE(temporary.empty());
    // The folder comes without a trailing separator.
    EXPECT_NE(temporary.back(), '\\');
    const DWORD attributes = ::GetFileAttributesW(widen(temporary).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    // This changes the process's current folder for every test run after this one.
    ASSERT_TRUE(::SetCurrentDirectoryW(widen(temporary).c_str()));
    EXPECT_EQ(currentFolder(), temporary);
}

TEST(WindowsFolders, PathInFolder) {
    EXPECT_EQ(pathInFolder("C:\\Horalux", "HoraluxRunner.exe"), "C:\\Horalux\\HoraluxRunner.exe");
    EXPECT_EQ(pathInFolder("C:\\", "x"), "C:\\x");
    EXPECT_EQ(pathInFolder("C:/h/", "x"), "C:/h/x");
    EXPECT_EQ(dataFolderBelow("C:\\Users\\J\xc3\xbcrgen\\AppData\\Roaming"),
              "C:\\Users\\J\xc3\xbcrgen\\AppData\\Roaming\\Horalux");
}

TEST(WindowsFolders, LocalCalendarTime) {
    std::tm local{};
    // 86400 times 365 is 31,536,000 seconds, the first moment of tm_year 71 in UTC. A zone west of
    // UTC puts it back into tm_year 70, so both are accepted.
    ASSERT_TRUE(localCalendarTime(86400 * 365, local));
    EXPECT_TRUE(local.tm_year == 70 || local.tm_year == 71);
}
