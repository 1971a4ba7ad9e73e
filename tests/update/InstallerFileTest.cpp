// The installer's private folder and file: links and existing names are never followed or
// replaced, the file read back is the file written, and only that file is started.
#include "platform/InstallerFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Each test gets its own temporary folder holding a victim file; its content "precious" must
// survive every hostile setup.
class InstallerFileTest : public testing::Test {
protected:
    hltest::TempDir temporary_;
    std::string victim() const { return temporary_.file("victim"); }
    void SetUp() override { ASSERT_TRUE(hltest::writeFile(victim(), "precious")); }
};

TEST_F(InstallerFileTest, FreshPrivateFolderRemovedWithTheFileUnlessKept) {
    std::string folder;
    {
        InstallerFile file;
        ASSERT_TRUE(file.createFolder(temporary_.path()));
        folder = file.folder();
        struct stat info {};
        ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
        // 07777 drops the file type bits and keeps the permission, setuid, setgid and sticky bits;
        // 0700 allows the owner only.
        EXPECT_EQ(info.st_mode & 07777, 0700u);
        ASSERT_TRUE(file.save("#!/bin/sh\n"));
        EXPECT_EQ(file.path(), folder + "/HLDesktopSetup.exe");
        // A second save into the same folder must fail.
        EXPECT_FALSE(file.save("again")) << "one file per folder";
    }
    // The destructor removed the folder, since the file was not kept.
    EXPECT_FALSE(fs::exists(folder));
    InstallerFile kept;
    ASSERT_TRUE(kept.createFolder(temporary_.path()));
    ASSERT_TRUE(kept.save("x"));
    kept.keep();
    // Compared with the removed folder's name, so a reused name would show.
    EXPECT_NE(kept.folder(), folder) << "every download gets a new folder";
    EXPECT_TRUE(fs::exists(kept.path()));
}

TEST_F(InstallerFileTest, ExistingEntriesAreNeitherFollowedNorReplaced) {
    // Each kind plants an entry at the name save would use before saving. save must fail, the
    // victim must keep its content, and no file may appear at the dangling link's target.
    for (const char* kind : {"symlink", "dangling symlink", "file", "folder"}) {
        InstallerFile file;
        ASSERT_TRUE(file.createFolder(temporary_.path()));
        const std::string name = file.folder() + "/HLDesktopSetup.exe";
        std::string what = kind;
        if (what == "symlink") {
            fs::create_symlink(victim(), name);
        } else if (what == "dangling symlink") {
            fs::create_symlink(temporary_.file("made-by-the-link"), name);
        } else if (what == "file") {
            hltest::writeFile(name, "planted");
        } else {
            fs::create_directory(name);
        }
        EXPECT_FALSE(file.save("hostile bytes")) << kind;
        EXPECT_EQ(hltest::readFile(victim()), "precious") << kind;
        EXPECT_FALSE(fs::exists(temporary_.file("made-by-the-link"))) << kind;
        // On a link, remove deletes only the link, not the victim; the planted folder is empty, so
        // it can be removed too.
        fs::remove(name); // what was planted is not ours to remove
    }
}

TEST_F(InstallerFileTest, ReadBackRefusesAFileSwappedAfterSaving) {
    // Each swap changes the saved file after save: another file with the same bytes, a link to the
    // victim, or an extra hard link. readBack must refuse and leave bytes untouched, and start
    // must refuse as well.
    struct Swap {
        const char* name;
        void (*apply)(const std::string& path, const std::string& victim);
    } swaps[] = {
        {"replaced by another file",
         [](const std::string& path, const std::string&) {
             fs::remove(path);
             // The bytes match what was saved, so only the file's identity can show the swap.
             hltest::writeFile(path, "same size");
         }},
        {"replaced by a link",
         [](const std::string& path, const std::string& victim) {
             fs::remove(path);
             fs::create_symlink(victim, path);
         }},
        {"given a second name",
         [](const std::string& path, const std::string&) {
             fs::create_hard_link(path, path + ".second");
         }},
    };
    for (const Swap& swap : swaps) {
        InstallerFile file;
        ASSERT_TRUE(file.createFolder(temporary_.path()));
        ASSERT_TRUE(file.save("same size"));
        swap.apply(file.path(), victim());
        std::string bytes = "untouched";
        EXPECT_FALSE(file.readBack(bytes, 1 << 20)) << swap.name;
        EXPECT_EQ(bytes, "untouched") << swap.name;
        EXPECT_FALSE(file.start()) << swap.name;
        // Removing a ".second" that no swap made just returns false.
        fs::remove(file.path() + ".second");
    }
}

TEST_F(InstallerFileTest, ReadBackHonoursTheLimit) {
    InstallerFile file;
    ASSERT_TRUE(file.createFolder(temporary_.path()));
    ASSERT_TRUE(file.save("0123456789"));
    std::string bytes;
    // Ten bytes exceed the limit of 9, so readBack refuses.
    EXPECT_FALSE(file.readBack(bytes, 9));
}

TEST_F(InstallerFileTest, StartsTheFileReadBackAndNothingSwappedInAfterwards) {
    const std::string trace = temporary_.file("trace");
    // The script writes its own path and its argument count into the trace, so "<path> 0" means it
    // ran with the path alone.
    const std::string script = "#!/bin/sh\necho \"$0 $#\" > '" + trace + "'\n";
    {
        InstallerFile file;
        ASSERT_TRUE(file.createFolder(temporary_.path()));
        ASSERT_TRUE(file.save(script));
        std::string bytes;
        ASSERT_TRUE(file.readBack(bytes, 1 << 20));
        EXPECT_EQ(bytes, script);
        ASSERT_TRUE(file.start());
        int status = 0;
        ASSERT_EQ(::waitpid(file.childPid(), &status, 0), file.childPid());
        EXPECT_EQ(hltest::readFile(trace), file.path() + " 0\n") << "argument vector {path}";
        // getsid answers -1 once the reaped pid no longer exists.
        EXPECT_EQ(::getsid(file.childPid()), -1) << "reaped";
    }
    InstallerFile swapped;
    ASSERT_TRUE(swapped.createFolder(temporary_.path()));
    ASSERT_TRUE(swapped.save(script));
    std::string bytes;
    ASSERT_TRUE(swapped.readBack(bytes, 1 << 20));
    // After readBack, the file is replaced by a new executable one; start must refuse, so the
    // hostile trace never appears.
    fs::remove(swapped.path());
    hltest::writeFile(swapped.path(), "#!/bin/sh\necho hostile > '" + trace + ".hostile'\n");
    fs::permissions(swapped.path(), fs::perms::owner_all);
    EXPECT_FALSE(swapped.start());
    EXPECT_FALSE(fs::exists(trace + ".hostile"));
}

} // namespace
