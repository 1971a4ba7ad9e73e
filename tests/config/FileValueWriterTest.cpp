#include "config/FileValueWriter.h"

#include "config/StoreFile.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

namespace {

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class FileValueWriterTest : public ::testing::Test {
protected:
    ScratchHome home_;
};

} // namespace

TEST_F(FileValueWriterTest, StoresFollowTheEnvironment) {
    EXPECT_EQ(FileValueWriter::defaultFilePath(ValueStore::PerUser), home_.perUserFile());
    // No folder of XDG_CONFIG_DIRS holds the file: the first one is where it would go.
    home_.set("XDG_CONFIG_DIRS", "relative/ignored:" + home_.root() + "/a:" + home_.root() + "/b");
    EXPECT_EQ(FileValueWriter::defaultFilePath(ValueStore::MachineWide),
              home_.root() + "/a/Horalux/settings.ini");
    // The first folder that holds it wins.
    ScratchHome::writeFile(home_.root() + "/b/Horalux/settings.ini", "[Horalux]\n");
    EXPECT_EQ(FileValueWriter::defaultFilePath(ValueStore::MachineWide),
              home_.root() + "/b/Horalux/settings.ini");
    // Without XDG_CONFIG_HOME the per-user store is under HOME.
    home_.set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(FileValueWriter::defaultFilePath(ValueStore::PerUser),
              home_.root() + "/.config/Horalux/settings.ini");
}

TEST_F(FileValueWriterTest, OpenOrCreateMakesAPrivateStoreAndReadsBackBothKinds) {
    FileValueWriter writer(ValueStore::PerUser);
    EXPECT_FALSE(writer.openKey("Horalux")); // nothing there yet
    ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
    EXPECT_TRUE(writer.isOpen());
    EXPECT_EQ(writer.keyName(), "Horalux");
    EXPECT_EQ(modeOf(home_.perUserFile()), 0600u);
    EXPECT_EQ(modeOf(home_.root() + "/config/Horalux"), 0700u);

    ASSERT_TRUE(writer.writeString("server", "https://hours.example.com/"));
    ASSERT_TRUE(writer.writeInt("hourSubmittingHour", 17));
    ASSERT_TRUE(writer.writeString("empty", ""));
    ASSERT_TRUE(writer.writeString("cut", std::string("before\0after", 12)));
    EXPECT_EQ(modeOf(home_.perUserFile()), 0600u);
    writer.closeKey();

    // A second writer (as the next start of the program) opens the existing key.
    FileValueWriter reader(ValueStore::PerUser);
    ASSERT_TRUE(reader.openOrCreateKey("Horalux"));
    std::string text = "preset";
    int number = -1;
    EXPECT_TRUE(reader.readString("server", text));
    EXPECT_EQ(text, "https://hours.example.com/");
    EXPECT_TRUE(reader.readInt("hourSubmittingHour", number));
    EXPECT_EQ(number, 17);
    EXPECT_TRUE(reader.readString("empty", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(reader.readString("cut", text));
    EXPECT_EQ(text, "before");
}

TEST_F(FileValueWriterTest, ReadsOfTheWrongKindOrMissingValuesLeaveTheOutputAlone) {
    FileValueWriter writer(ValueStore::PerUser);
    ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
    ASSERT_TRUE(writer.writeString("hourSubmittingHour", "16"));
    ASSERT_TRUE(writer.writeInt("language", 3));

    int number = 45;
    std::string text = "preset";
    EXPECT_FALSE(writer.readInt("hourSubmittingHour", number)); // a string, even if numeric
    EXPECT_FALSE(writer.readString("language", text));          // an integer
    EXPECT_FALSE(writer.readInt("missing", number));
    EXPECT_FALSE(writer.readString("missing", text));
    EXPECT_EQ(number, 45);
    EXPECT_EQ(text, "preset");

    // Rewriting a value with the other kind changes its kind.
    ASSERT_TRUE(writer.writeInt("hourSubmittingHour", 16));
    EXPECT_TRUE(writer.readInt("hourSubmittingHour", number));
    EXPECT_EQ(number, 16);
    EXPECT_FALSE(writer.readString("hourSubmittingHour", text));
}

TEST_F(FileValueWriterTest, OperationsNeedAnOpenKeyAndTheRightAccess) {
    FileValueWriter writer(ValueStore::PerUser);
    std::string text = "preset";
    int number = 1;
    // Nothing open: every value operation fails, closeKey succeeds (twice).
    EXPECT_FALSE(writer.readString("server", text));
    EXPECT_FALSE(writer.readInt("x", number));
    EXPECT_FALSE(writer.writeString("server", "x"));
    EXPECT_FALSE(writer.writeInt("x", 1));
    EXPECT_FALSE(writer.deleteValue("x"));
    EXPECT_TRUE(writer.closeKey());
    EXPECT_TRUE(writer.closeKey());

    // createKey holds the key but does not open it: writes still fail.
    ASSERT_TRUE(writer.createKey("Horalux"));
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(writer.keyName(), "");
    EXPECT_FALSE(writer.writeString("server", "x"));

    ASSERT_TRUE(writer.openKey("Horalux"));
    ASSERT_TRUE(writer.writeString("server", "x"));
    writer.closeKey();

    // Read-only: reads work, writes and deletes fail and change nothing.
    ASSERT_TRUE(writer.openKeyReadOnly("Horalux"));
    EXPECT_TRUE(writer.readString("server", text));
    EXPECT_EQ(text, "x");
    EXPECT_FALSE(writer.writeString("server", "y"));
    EXPECT_FALSE(writer.writeInt("n", 1));
    EXPECT_FALSE(writer.deleteValue("server"));
    EXPECT_TRUE(writer.readString("server", text));
    EXPECT_EQ(text, "x");

    // A failed open drops the key held before (as a closed registry handle), so reads fail.
    EXPECT_FALSE(writer.openKeyReadOnly("Missing"));
    EXPECT_FALSE(writer.readString("server", text));
}

TEST_F(FileValueWriterTest, DeleteValueAndDeleteKey) {
    FileValueWriter writer(ValueStore::PerUser);
    ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
    ASSERT_TRUE(writer.writeString("a", "1"));
    EXPECT_TRUE(writer.deleteValue("a"));
    EXPECT_FALSE(writer.deleteValue("a"));
    std::string text = "preset";
    EXPECT_FALSE(writer.readString("a", text));

    ASSERT_TRUE(writer.createKey("Other"));
    ASSERT_TRUE(writer.openKey("Horalux"));
    EXPECT_TRUE(writer.deleteKey("Horalux")); // closes the open key first
    EXPECT_FALSE(writer.isOpen());
    EXPECT_FALSE(writer.openKey("Horalux"));
    EXPECT_FALSE(writer.deleteKey("Horalux"));
    EXPECT_TRUE(writer.openKey("Other")); // the other key is untouched
}

// A writer whose create fails although the key comes to exist (made by another process in
// the meantime): open-or-create still opens it.
class CreateRacedWriter : public FileValueWriter {
public:
    using FileValueWriter::FileValueWriter;
    bool createKey(const std::string& name) override {
        FileValueWriter::createKey(name);
        return false;
    }
};

TEST_F(FileValueWriterTest, OpenOrCreateOpensAgainAfterAFailedCreate) {
    CreateRacedWriter writer(ValueStore::PerUser);
    EXPECT_TRUE(writer.openOrCreateKey("Horalux"));
    EXPECT_TRUE(writer.isOpen());
    EXPECT_TRUE(writer.writeInt("n", 1));
}

TEST_F(FileValueWriterTest, KeysAreSeparate) {
    FileValueWriter writer(ValueStore::PerUser);
    ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
    ASSERT_TRUE(writer.writeInt("n", 1));
    ASSERT_TRUE(writer.openOrCreateKey("Other"));
    ASSERT_TRUE(writer.writeInt("n", 2));
    int number = 0;
    ASSERT_TRUE(writer.openKeyReadOnly("Horalux"));
    EXPECT_TRUE(writer.readInt("n", number));
    EXPECT_EQ(number, 1);
}

TEST_F(FileValueWriterTest, HandDamagedFileIsReadAsFarAsItIsSoundAndMendedByTheNextWrite) {
    ScratchHome::writeFile(home_.perUserFile(), "[Horalux]\n"
                                                "server=\"http://a/\"\n"
                                                "username=\"broken\\q\"\n"
                                                "\x01\x02\xff garbage \"\n"
                                                "hourSubmittingHour=9\n");
    FileValueWriter writer(ValueStore::PerUser);
    ASSERT_TRUE(writer.openOrCreateKey("Horalux"));
    std::string text = "preset";
    int number = 0;
    EXPECT_TRUE(writer.readString("server", text));
    EXPECT_EQ(text, "http://a/");
    text = "preset";
    EXPECT_FALSE(writer.readString("username", text));
    EXPECT_EQ(text, "preset");
    EXPECT_TRUE(writer.readInt("hourSubmittingHour", number));
    EXPECT_EQ(number, 9);

    ASSERT_TRUE(writer.writeString("language", "nl"));
    StoreParseResult after = parseStoreFile(ScratchHome::readFile(home_.perUserFile()));
    EXPECT_EQ(after.unsoundLines, 0u);
    EXPECT_NE(after.document.find("Horalux")->find("server"), nullptr);
}

TEST_F(FileValueWriterTest, AnUnreadableStoreIsNeverOverwritten) {
    // A folder where the file should be stands for any store that exists but cannot be read.
    std::filesystem::create_directories(home_.perUserFile());
    FileValueWriter writer(ValueStore::PerUser);
    EXPECT_FALSE(writer.openOrCreateKey("Horalux"));
    EXPECT_TRUE(std::filesystem::is_directory(home_.perUserFile()));

    // A FIFO in its place does not hang the reader.
    std::filesystem::remove(home_.perUserFile());
    ASSERT_EQ(::mkfifo(home_.perUserFile().c_str(), 0600), 0);
    EXPECT_FALSE(writer.openOrCreateKey("Horalux"));
}

TEST_F(FileValueWriterTest, WithoutAnyHomeEveryOperationFails) {
    home_.set("XDG_CONFIG_HOME", nullptr);
    home_.set("HOME", nullptr);
    // getpwuid may still name a home; only check when it cannot.
    FileValueWriter writer(ValueStore::PerUser, "");
    EXPECT_FALSE(writer.openOrCreateKey("Horalux"));
    EXPECT_FALSE(writer.createKey("Horalux"));
}

TEST_F(FileValueWriterTest, MachineWideStoreIsReadableByEveryone) {
    FileValueWriter installer(ValueStore::MachineWide);
    ASSERT_TRUE(installer.openOrCreateKey("Horalux"));
    ASSERT_TRUE(installer.writeString("path", "/opt/horalux"));
    EXPECT_EQ(modeOf(home_.machineWideFile()), 0644u);

    FileValueWriter reader(ValueStore::MachineWide);
    ASSERT_TRUE(reader.openKeyReadOnly("Horalux"));
    std::string path;
    EXPECT_TRUE(reader.readString("path", path));
    EXPECT_EQ(path, "/opt/horalux");
}

TEST_F(FileValueWriterTest, CanBeDeletedThroughTheInterface) {
    std::unique_ptr<ValueWriter> writer = std::make_unique<FileValueWriter>(ValueStore::PerUser);
    ASSERT_TRUE(writer->openOrCreateKey("Horalux"));
    EXPECT_TRUE(writer->closeKey());
}
