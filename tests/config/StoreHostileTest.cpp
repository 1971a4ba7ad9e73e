// The per-user store against other local users, one table: a folder or file that someone else
// owns or may change is not used at all, a lock file that is a link (or cannot be locked) fails
// every write instead of letting it go on unlocked; each within a bound of time. Real files in a
// scratch home; the cases about other owners need root to make such files and are skipped
// without it.
#include "config/FileValueWriter.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

struct Paths {
    std::string folder, file, lock;
};

struct HostileCase {
    const char* name;
    // Spoils the sound store at these paths; false when this machine cannot (not root).
    std::function<bool(const Paths&)> spoil;
    bool opens; // openKey still succeeds (reads are safe), only changes fail
    StoreRefusal refusal;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileStoreTest : public testing::TestWithParam<HostileCase> {
protected:
    ScratchHome home_;
};

TEST_P(HostileStoreTest, IsRefusedWithItsReason) {
    const HostileCase& c = GetParam();
    const Paths paths{home_.root() + "/config/Horalux", home_.perUserFile(),
                      home_.root() + "/config/Horalux/.settings.lock"};
    {
        FileValueWriter sound(ValueStore::PerUser);
        ASSERT_TRUE(sound.openOrCreateKey("Horalux"));
        ASSERT_TRUE(sound.writeString("server", "https://kept.example.com/"));
        sound.closeKey();
    }
    if (!c.spoil(paths)) {
        GTEST_SKIP() << "needs root to make files of another user";
    }
    const std::string before = ScratchHome::readFile(paths.file);

    const Clock::time_point start = Clock::now();
    FileValueWriter writer(ValueStore::PerUser);
    EXPECT_EQ(writer.openKey("Horalux"), c.opens);
    if (!c.opens) {
        EXPECT_FALSE(writer.openOrCreateKey("Horalux")) << "behaves as a store that cannot open";
    }
    EXPECT_FALSE(writer.writeString("server", "https://attacker.example.com/"));
    EXPECT_FALSE(writer.createKey("Other"));
    EXPECT_EQ(writer.refusal(), c.refusal);
    EXPECT_FALSE(writer.problem().empty());
    EXPECT_LT(Clock::now() - start, 5s) << "a lock file that is a FIFO must not hang";
    EXPECT_EQ(ScratchHome::readFile(paths.file), before) << "the store is unchanged";
}

bool chmodTo(const std::string& path, mode_t mode) {
    return ::chmod(path.c_str(), mode) == 0;
}

bool chownToNobody(const std::string& path) {
    return ::geteuid() == 0 && ::chown(path.c_str(), kNobody, kNobody) == 0;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileStoreTest,
    testing::Values(
        HostileCase{"FolderWritableByOthers",
                    [](const Paths& p) { return chmodTo(p.folder, 0777); }, false,
                    StoreRefusal::FolderWritableByOthers},
        HostileCase{"FolderWritableByItsGroup",
                    [](const Paths& p) { return chmodTo(p.folder, 0770); }, false,
                    StoreRefusal::FolderWritableByOthers},
        HostileCase{"FileWritableByOthers", [](const Paths& p) { return chmodTo(p.file, 0666); },
                    false, StoreRefusal::FileWritableByOthers},
        HostileCase{"FolderOfAnotherUser", [](const Paths& p) { return chownToNobody(p.folder); },
                    false, StoreRefusal::FolderOfAnotherUser},
        HostileCase{"FileOfAnotherUser", [](const Paths& p) { return chownToNobody(p.file); },
                    false, StoreRefusal::FileOfAnotherUser},
        // A link would let another user choose which file the program creates and locks.
        HostileCase{"LockFileIsALink",
                    [](const Paths& p) {
                        std::filesystem::remove(p.lock);
                        std::filesystem::create_symlink(p.folder + "/elsewhere", p.lock);
                        return true;
                    },
                    true, StoreRefusal::LockFileIsALink},
        HostileCase{"LockFileIsAFolder",
                    [](const Paths& p) {
                        std::filesystem::remove(p.lock);
                        return std::filesystem::create_directory(p.lock);
                    },
                    true, StoreRefusal::LockUnavailable},
        HostileCase{"LockFileIsAFifo",
                    [](const Paths& p) {
                        std::filesystem::remove(p.lock);
                        return ::mkfifo(p.lock.c_str(), 0600) == 0;
                    },
                    true, StoreRefusal::LockUnavailable}),
    [](const testing::TestParamInfo<HostileCase>& p) { return std::string(p.param.name); });

TEST(HostileStoreTest, TheLinkTargetOfALockFileIsNeverCreated) {
    ScratchHome home;
    FileValueWriter writer(ValueStore::PerUser);
    ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
    const std::string folder = home.root() + "/config/Horalux";
    std::filesystem::remove(folder + "/.settings.lock");
    std::filesystem::create_symlink(home.root() + "/planted", folder + "/.settings.lock");
    EXPECT_FALSE(writer.writeInt("hourSubmittingHour", 9));
    EXPECT_FALSE(std::filesystem::exists(home.root() + "/planted"));
    EXPECT_NE(writer.problem().find(".settings.lock"), std::string::npos) << writer.problem();
}

TEST(HostileStoreTest, ASoundStoreGivesNoReason) {
    ScratchHome home;
    FileValueWriter writer(ValueStore::PerUser);
    ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
    ASSERT_TRUE(writer.writeInt("hourSubmittingHour", 9));
    EXPECT_EQ(writer.refusal(), StoreRefusal::None);
    EXPECT_TRUE(writer.problem().empty());
}

} // namespace
