#include "platform/InstallerFile.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/windows/Text.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

std::string systemProgram(const char* name) {
    wchar_t system[MAX_PATH];
    EXPECT_GT(::GetSystemDirectoryW(system, MAX_PATH), 0u);
    return pathInFolder(narrow(system), name);
}

} // namespace

// Saved in a new folder of its own, held so that nobody changes, renames or deletes it, read back
// through the held handle, started, and removed with its folder afterwards.
TEST(WindowsInstallerFile, SavedHeldReadBackStartedAndRemoved) {
    std::string program;
    ASSERT_EQ(readWholeFile(systemProgram("reg.exe"), program), FileReadResult::Ok);
    std::string folder;
    {
        InstallerFile file;
        ASSERT_TRUE(file.createFolder(temporaryFolder()));
        folder = file.folder();
        EXPECT_FALSE(file.save("x", "..\\elsewhere.exe"));
        ASSERT_TRUE(file.save(program));
        EXPECT_EQ(file.path(), pathInFolder(folder, InstallerFile::kLocalName));
        EXPECT_FALSE(file.save(program)); // once

        const std::wstring path = widen(file.path());
        EXPECT_EQ(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_FALSE(::DeleteFileW(path.c_str()));
        EXPECT_FALSE(::MoveFileW(path.c_str(), widen(file.path() + ".moved").c_str()));

        std::string bytes;
        EXPECT_FALSE(file.readBack(bytes, program.size() - 1)); // too large
        ASSERT_TRUE(file.readBack(bytes, program.size()));
        EXPECT_EQ(bytes, program);
        ASSERT_TRUE(file.start());
        EXPECT_GT(file.childPid(), 0);
        EXPECT_FALSE(file.start()); // once
        ::Sleep(500);               // the started program lets go of its file
    }
    EXPECT_EQ(::GetFileAttributesW(widen(folder).c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(WindowsInstallerFile, NothingStartsWithoutAReadBack) {
    InstallerFile file;
    ASSERT_TRUE(file.createFolder(temporaryFolder()));
    ASSERT_TRUE(file.save("MZ"));
    EXPECT_FALSE(file.start());
    InstallerFile noFolder;
    EXPECT_FALSE(noFolder.save("MZ"));
    EXPECT_FALSE(noFolder.createFolder(""));
}
