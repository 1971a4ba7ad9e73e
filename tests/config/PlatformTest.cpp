/*
 * Checks the platform helpers for paths, XDG folders, whole-file reads and file replacement. The
 * path helpers are checked against string tables alone. The folder and file tests each build their
 * own ScratchHome, whose environment changes and files are gone when it is destroyed; the replace
 * test builds a fresh one for each of the two functions it checks.
 */
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/XdgFolders.h"

#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// A trailing slash is ignored ("/a/b/" gives "/a"), the root is its own parent, a bare name gives
// ".", and a doubled slash does not produce an empty part ("/a//b" gives "/a").
TEST(Platform, ParentFolder) {
    struct Case {
        const char* path;
        const char* parent;
    } cases[] = {{"/a/b/c", "/a/b"}, {"/a/b/", "/a"}, {"/a", "/"},    {"/", "/"},
                 {"a/b", "a"},       {"a", "."},      {"/a//b", "/a"}};
    for (const Case& c : cases) {
        EXPECT_EQ(parentFolder(c.path), c.parent) << c.path;
    }
}

// An absolute name is returned unchanged, ignoring the folder. A folder's trailing slash is not
// doubled.
TEST(Platform, PathInFolder) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {{"/opt/horalux", "key.pem", "/opt/horalux/key.pem"},
                 {"/opt/horalux/", "key.pem", "/opt/horalux/key.pem"},
                 {"/opt/horalux", "/etc/key.pem", "/etc/key.pem"},
                 {"/", "etc", "/etc"}};
    for (const Case& c : cases) {
        EXPECT_EQ(pathInFolder(c.folder, c.name), c.path) << c.folder << " + " << c.name;
    }
}

// The scratch home starts with the XDG folders at root/config and root/data. A relative or empty
// value is ignored, falling back to .config and .local/share under the root. In XDG_CONFIG_DIRS
// the empty and relative entries of "::rel:/x/y:" are dropped, leaving only "/x/y"; unset, it
// gives "/etc/xdg". An unset TMPDIR gives "/tmp".
TEST(Platform, XdgFoldersIgnoreRelativePathsAndFallBackToHome) {
    ScratchHome home;
    EXPECT_EQ(xdgConfigHome(), home.root() + "/config");
    EXPECT_EQ(xdgDataHome(), home.root() + "/data");
    home.set("XDG_CONFIG_HOME", "relative");
    home.set("XDG_DATA_HOME", "");
    EXPECT_EQ(xdgConfigHome(), home.root() + "/.config");
    EXPECT_EQ(xdgDataHome(), home.root() + "/.local/share");
    home.set("XDG_CONFIG_DIRS", "::rel:/x/y:");
    EXPECT_EQ(xdgConfigDirs(), std::vector<std::string>{"/x/y"});
    home.set("XDG_CONFIG_DIRS", nullptr);
    EXPECT_EQ(xdgConfigDirs(), std::vector<std::string>{"/etc/xdg"});
    home.set("TMPDIR", nullptr);
    EXPECT_EQ(temporaryFolder(), "/tmp");
    home.set("TMPDIR", home.root());
    EXPECT_EQ(temporaryFolder(), home.root());
}

// A path under a missing folder also counts as Missing. A folder or an oversized file is Failed,
// and on failure `out` keeps "preset". The size limit is inclusive: the 10-byte file fails at a
// limit of 9 and reads at 10.
TEST(Platform, ReadWholeFileTellsMissingFromUnreadable) {
    ScratchHome home;
    std::string out = "preset";
    EXPECT_EQ(readWholeFile(home.root() + "/none", out), FileReadResult::Missing);
    EXPECT_EQ(readWholeFile(home.root() + "/none/deeper", out), FileReadResult::Missing);
    EXPECT_EQ(readWholeFile(home.root(), out), FileReadResult::Failed); // a folder
    ScratchHome::writeFile(home.root() + "/f", "0123456789");
    EXPECT_EQ(readWholeFile(home.root() + "/f", out, 9), FileReadResult::Failed); // too large
    EXPECT_EQ(out, "preset");
    EXPECT_EQ(readWholeFile(home.root() + "/f", out, 10), FileReadResult::Ok);
    EXPECT_EQ(out, "0123456789");
}

// Both ways of replacing a file: the flushed one and the quick one of caches.
TEST(Platform, ReplaceFileWholeWithItsMode) {
    using Replace = bool (*)(const std::string&, const std::string&, FileAccess);
    // The whole check runs once per function, each in a fresh scratch home.
    for (const Replace replace : {&replaceFileAtomically, &replaceFileQuickly}) {
        ScratchHome home;
        std::string path = home.root() + "/deep/er/file";
        // Replacing does not create missing folders.
        EXPECT_FALSE(replace(path, "x", FileAccess::OwnerOnly)); // the folder must exist
        ASSERT_TRUE(makeFolders(parentFolder(path), FileAccess::OwnerOnly));
        struct stat info {};
        ASSERT_EQ(stat((home.root() + "/deep").c_str(), &info), 0);
        // makeFolders gives OwnerOnly folders mode 0700, checked on the intermediate folder
        // "deep".
        EXPECT_EQ(info.st_mode & 0777, 0700u);

        ASSERT_TRUE(replace(path, "first", FileAccess::OwnerOnly));
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // The 7-byte string holds an embedded NUL, which must be written whole. The new access
        // mode also replaces the old one: 0600 becomes 0644.
        ASSERT_TRUE(replace(path, std::string("second\0", 7), FileAccess::EveryoneReads));
        EXPECT_EQ(ScratchHome::readFile(path), std::string("second\0", 7));
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u);
        // No temporary files are left behind.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(parentFolder(path))) {
            ++entries;
        }
        // Only the target file may remain in the folder.
        EXPECT_EQ(entries, 1u);
    }
}
