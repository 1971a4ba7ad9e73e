/*
 * Exercises the file helpers on real files in a throwaway folder: atomic and quick replacement,
 * whole-file reads with a size cap, in-place overwrite, the exclusive lock, folder creation and
 * listing, and path joining. Each test builds a Scratch, whose destructor deletes the regular
 * files it lists and then the folder. Tests that make subfolders must remove those themselves
 * before that runs. Raw Win32 handles stand in for other programs when the tests check sharing and
 * locking.
 */
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/windows/Text.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// A fresh folder below the temporary folder, with a non-ASCII name, removed with its files.
class Scratch {
public:
    Scratch() {
        // The tick count keeps folders of separate runs apart, and the non-ASCII part makes every
        // path go through the UTF-8 to wide conversion.
        root_ = pathInFolder(temporaryFolder(),
                             "horalux-\xc3\xa9t\xc3\xa9-" + std::to_string(::GetTickCount64()));
        EXPECT_TRUE(makeFolders(root_, FileAccess::OwnerOnly));
    }
    ~Scratch() {
        // An empty prefix and suffix list every regular file. RemoveDirectoryW only removes an
        // empty folder, so the files must go first.
        for (const FolderFile& file : regularFilesIn(root_, "", "")) {
            removeFile(file.path);
        }
        ::RemoveDirectoryW(widen(root_).c_str());
    }
    std::string file(const std::string& name) const { return pathInFolder(root_, name); }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// The share mode decides whether other handles may write or delete the file while this one is
// open. Returns INVALID_HANDLE_VALUE on failure.
HANDLE openForReading(const std::string& path, DWORD share) {
    return ::CreateFileW(widen(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

// When the read is not Ok, the current test fails with the path named. The result is then empty,
// because bytes starts empty and a failed read leaves it unchanged.
std::string contentOf(const std::string& path) {
    std::string bytes;
    EXPECT_EQ(readWholeFile(path, bytes), FileReadResult::Ok) << path;
    return bytes;
}

} // namespace

TEST(WindowsFiles, ReplaceWholeAndLeaveNoTemporaryFile) {
    // Both replace functions go through the same checks, each with a fresh scratch folder.
    for (const auto replace : {&replaceFileAtomically, &replaceFileQuickly}) {
        Scratch scratch;
        const std::string path = scratch.file("settings.ini");
        // A missing parent folder makes the replace fail; it is not created.
        EXPECT_FALSE(replace(scratch.file("none\\x"), "x", FileAccess::OwnerOnly));
        ASSERT_TRUE(replace(path, "first", FileAccess::OwnerOnly));
        // The explicit length 9 keeps the NUL and the CRLF after it; the C-string constructor
        // would stop at the NUL.
        ASSERT_TRUE(replace(path, std::string("second\0\r\n", 9), FileAccess::OwnerOnly));
        EXPECT_EQ(contentOf(path), std::string("second\0\r\n", 9)); // bytes, no line-end change
        // A single file left means any temporary file written beside the target was removed.
        EXPECT_EQ(regularFilesIn(scratch.root(), "", "").size(), 1u);
    }
}

// A file another handle holds open is replaced whole, or (where the system refuses to replace an
// open file) left as it was with the failure reported: never half-written, and no temporary file
// stays behind. The reader keeps reading the bytes it opened.
TEST(WindowsFiles, ReplaceWhileAnotherHandleReads) {
    // The first mode lets other handles read, write and delete. The second allows only reading, so
    // deleting or renaming over the file is refused while the reader holds it.
    for (const DWORD share :
         {DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}, DWORD{FILE_SHARE_READ}}) {
        Scratch scratch;
        const std::string path = scratch.file("weekstates.txt");
        ASSERT_TRUE(replaceFileAtomically(path, "old", FileAccess::OwnerOnly));
        HANDLE reader = openForReading(path, share);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        // Either result is accepted here; the checks below only demand that the file be whole and
        // that no temporary file stays.
        const bool replaced = replaceFileAtomically(path, "new", FileAccess::OwnerOnly);
        char buffer[8] = {};
        DWORD got = 0;
        EXPECT_TRUE(::ReadFile(reader, buffer, sizeof buffer, &got, nullptr));
        EXPECT_EQ(std::string(buffer, got), "old");
        ::CloseHandle(reader);
        EXPECT_EQ(contentOf(path), replaced ? "new" : "old") << share;
        EXPECT_EQ(regularFilesIn(scratch.root(), "", "").size(), 1u) << share;
        if (share == FILE_SHARE_READ) {
            EXPECT_FALSE(replaced); // a reader that forbids deletion keeps the file
        }
        // Once the reader is gone the replace works.
        EXPECT_TRUE(replaceFileAtomically(path, "newer", FileAccess::OwnerOnly));
        EXPECT_EQ(contentOf(path), "newer");
    }
}

TEST(WindowsFiles, ReadWholeFile) {
    Scratch scratch;
    std::string out = "preset";
    // Missing covers both an absent file and a path below an absent folder.
    EXPECT_EQ(readWholeFile(scratch.file("none"), out), FileReadResult::Missing);
    EXPECT_EQ(readWholeFile(scratch.file("none\\deeper"), out), FileReadResult::Missing);
    EXPECT_EQ(readWholeFile(scratch.root(), out), FileReadResult::Failed); // a folder
    ASSERT_TRUE(replaceFileQuickly(scratch.file("f"), "0123456789", FileAccess::OwnerOnly));
    // With a limit of 9 bytes against a 10-byte file the read fails and out keeps "preset". A
    // limit of exactly 10 succeeds, so the limit is inclusive.
    EXPECT_EQ(readWholeFile(scratch.file("f"), out, 9), FileReadResult::Failed); // too large
    EXPECT_EQ(out, "preset");
    EXPECT_EQ(readWholeFile(scratch.file("f"), out, 10), FileReadResult::Ok);
    EXPECT_EQ(out, "0123456789");
    EXPECT_EQ(regularFileSize(scratch.file("f")), std::optional<std::uint64_t>(10));
    // A folder has no regular-file size.
    EXPECT_EQ(regularFileSize(scratch.root()), std::nullopt);
    EXPECT_TRUE(removeFile(scratch.file("f")));
    // The second removal fails because the file is gone.
    EXPECT_FALSE(removeFile(scratch.file("f")));
}

// The journal's frame: bytes written within the file's size, never beyond it.
TEST(WindowsFiles, OverwriteInPlace) {
    Scratch scratch;
    const std::string path = scratch.file("journal.txt");
    // Eight NUL bytes make the file size 8, the frame the overwrites must fit in.
    ASSERT_TRUE(replaceFileAtomically(path, std::string(8, '\0'), FileAccess::OwnerOnly));
    EXPECT_TRUE(overwriteInPlace(path, 2, "abc"));
    // Offset 5 plus 3 bytes ends exactly at byte 8 and fits. Offset 6 would end at 9, so the next
    // call is refused and the file does not grow.
    EXPECT_TRUE(overwriteInPlace(path, 5, "xyz", Flush::No));
    EXPECT_FALSE(overwriteInPlace(path, 6, "xyz"));
    // overwriteInPlace does not create a missing file.
    EXPECT_FALSE(overwriteInPlace(scratch.file("none"), 0, "x"));
    // Bytes 0 and 1 stay NUL, 2 to 4 hold abc and 5 to 7 hold xyz.
    EXPECT_EQ(contentOf(path), std::string("\0\0abcxyz", 8));
}

// The lock is held against every other handle until the object ends.
TEST(WindowsFiles, LockIsExclusiveWhileHeld) {
    Scratch scratch;
    const std::string lockPath = scratch.file("settings.lock");
    // Opens the lock file with a second handle and tries an exclusive whole-range lock without
    // waiting. Closing the handle before returning releases any lock it got.
    auto tryLock = [&] {
        HANDLE other = ::CreateFileW(widen(lockPath).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        OVERLAPPED whole{};
        // MAXDWORD in both the low and high halves asks for the largest possible range.
        const bool got = ::LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                                      MAXDWORD, MAXDWORD, &whole) != 0;
        ::CloseHandle(other);
        return got;
    };
    {
        FileLock lock(lockPath, FileAccess::OwnerOnly);
        ASSERT_TRUE(lock.locked());
        EXPECT_FALSE(lock.isLink());
        EXPECT_FALSE(tryLock());
    }
    // Once the FileLock has left its scope, another handle can take the lock.
    EXPECT_TRUE(tryLock());
    // A folder path gives an object whose locked() reports false.
    FileLock onAFolder(scratch.root(), FileAccess::OwnerOnly);
    EXPECT_FALSE(onAFolder.locked());
}

TEST(WindowsFiles, MakeFoldersAndListFiles) {
    Scratch scratch;
    const std::string deep = scratch.file("a\\b\\c");
    ASSERT_TRUE(makeFolders(deep, FileAccess::OwnerOnly));
    // A folder that already exists counts as success.
    EXPECT_TRUE(makeFolders(deep, FileAccess::OwnerOnly)); // already there
    ASSERT_TRUE(
        replaceFileQuickly(pathInFolder(deep, "week-2026-12-14.txt"), "x", FileAccess::OwnerOnly));
    ASSERT_TRUE(
        replaceFileQuickly(pathInFolder(deep, "week-2026-12-07.old"), "x", FileAccess::OwnerOnly));
    // The prefix and the suffix must both match, which leaves out the .old file.
    const std::vector<FolderFile> found = regularFilesIn(deep, "week-", ".txt");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, pathInFolder(deep, "week-2026-12-14.txt"));
    // The modification time is in nanoseconds since 1970; 1600000000 seconds is a lower bound that
    // any newly made file passes.
    EXPECT_GT(found[0].modifiedNanoseconds, 1600000000LL * 1000000000LL);
    // A path where a file already sits cannot become a folder.
    EXPECT_FALSE(makeFolders(pathInFolder(deep, "week-2026-12-14.txt"), FileAccess::OwnerOnly));
    EXPECT_EQ(trustOfPath(deep, false), PathTrust::Trusted);
    EXPECT_EQ(trustOfPath(scratch.file("none"), false), PathTrust::Missing);
    for (const FolderFile& file : regularFilesIn(deep, "", "")) {
        removeFile(file.path);
    }
    // Deepest folder first, because RemoveDirectoryW only removes empty folders.
    for (const char* folder : {"a\\b\\c", "a\\b", "a"}) {
        ::RemoveDirectoryW(widen(scratch.file(folder)).c_str());
    }
}

TEST(WindowsFiles, ParentFolder) {
    struct Case {
        const char* path;
        const char* parent;
    };
    // A trailing separator is ignored before taking the last part, and a drive root keeps its
    // separator: "C:\\Users\\" gives "C:\\". Doubled separators are dropped together, and a bare
    // name gives ".".
    const Case cases[] = {
        {"C:\\Users\\jan\\AppData", "C:\\Users\\jan"},
        {"C:\\Users\\", "C:\\"},
        {"C:\\x", "C:\\"},
        {"C:/Users/jan/file", "C:/Users/jan"},
        {"dir\\\\file", "dir"},
        {"file", "."},
        {"\\x", "\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parentFolder(c.path), c.parent) << c.path;
    }
}

TEST(WindowsFiles, PathInFolder) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // The setup program records the folder without a trailing separator, the MSI with one.
    const Case cases[] = {
        {"C:\\Program Files\\Horalux", "key.pem", "C:\\Program Files\\Horalux\\key.pem"},
        {"C:\\Program Files\\Horalux\\", "key.pem", "C:\\Program Files\\Horalux\\key.pem"},
        {"C:\\Horalux", "D:\\keys\\key.pem", "D:\\keys\\key.pem"},
        {"C:\\Horalux", "D:/keys/key.pem", "D:/keys/key.pem"},
        {"C:\\Horalux", "\\\\server\\keys\\key.pem", "\\\\server\\keys\\key.pem"},
        {"C:\\Horalux", "sub\\key.pem", "C:\\Horalux\\sub\\key.pem"},
    };
    // Absolute names, with a drive letter and either separator or as a UNC path, come back
    // unchanged. Relative names are joined with exactly one separator.
    for (const Case& c : cases) {
        EXPECT_EQ(pathInFolder(c.folder, c.name), c.path) << c.folder << " + " << c.name;
    }
}
