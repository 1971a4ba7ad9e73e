/*
 * Exercises the value store on the real registry. The per-user tests round-trip strings and
 * integers, and check that reads of the wrong kind or of missing values fail and leave the
 * caller's default. They also check that text stops at a NUL and compare the stored values with
 * reg.exe's listing. The fixture deletes the per-user key before each test, so each starts from
 * nothing. The machine-wide test writes its value with reg.exe in the 64-bit view, then checks
 * that the store reads it but refuses writes and key creation.
 */
#include "config/MachineSettings.h"
#include "config/ValueWriter.h"
#include "windows/WindowsSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test starts without the program's per-user key.
class WindowsValueWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The result of deleteKey is ignored, so a key that is already absent does not fail the
        // setup.
        const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::PerUser);
        store->deleteKey(kHoraluxKey);
    }
};

std::string regQuery(const std::string& key) {
    unsigned long code = 0;
    // The exit code is dropped; only the printed listing is searched.
    return runAndRead("reg.exe query " + key, code);
}

} // namespace

TEST_F(WindowsValueWriterTest, RoundTripOfEachKindInTheUsersKey) {
    const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::PerUser);
    ASSERT_TRUE(store->openOrCreateKey(kHoraluxKey));
    EXPECT_TRUE(store->isOpen());
    EXPECT_EQ(store->keyName(), kHoraluxKey);
    ASSERT_TRUE(store->writeString("server", "https://uren.example.nl/"));
    // The empty value is later read back as "" with success.
    ASSERT_TRUE(store->writeString("language", "")); // an empty string stays a string
    ASSERT_TRUE(store->writeString("username", "J\xc3\xbcrgen \xc3\x86r\xc3\xb8")); // UTF-8
    ASSERT_TRUE(store->writeInt("automaticUpdates", 1));
    // -5 is stored as a 32-bit value, 0xFFFFFFFB, and readInt gives back -5.
    ASSERT_TRUE(store->writeInt("hourSubmittingMinute", -5));
    EXPECT_TRUE(store->closeKey());
    // closeKey on a key already closed still returns true.
    EXPECT_TRUE(store->closeKey()); // twice is fine

    const std::unique_ptr<ValueWriter> reader = openValueStore(ValueStore::PerUser);
    ASSERT_TRUE(reader->openKeyReadOnly(kHoraluxKey));
    std::string text = "preset";
    EXPECT_TRUE(reader->readString("server", text));
    EXPECT_EQ(text, "https://uren.example.nl/");
    EXPECT_TRUE(reader->readString("language", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(reader->readString("username", text));
    EXPECT_EQ(text, "J\xc3\xbcrgen \xc3\x86r\xc3\xb8");
    int number = 0;
    EXPECT_TRUE(reader->readInt("automaticUpdates", number));
    EXPECT_EQ(number, 1);
    EXPECT_TRUE(reader->readInt("hourSubmittingMinute", number));
    EXPECT_EQ(number, -5);
    // A key opened read-only rejects writes.
    EXPECT_FALSE(reader->writeInt("automaticUpdates", 0)); // opened for reading only
    reader->closeKey();
}

// A read of the other kind, of a missing value or through a closed writer fails and leaves the
// caller's default.
TEST_F(WindowsValueWriterTest, KindRule) {
    const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::PerUser);
    ASSERT_TRUE(store->openOrCreateKey(kHoraluxKey));
    ASSERT_TRUE(store->writeString("hourSubmittingHour", "16"));
    ASSERT_TRUE(store->writeInt("weekOverviewPopups", 1));
    int number = 42;
    // A string value is not read as a number, even when it holds "16".
    EXPECT_FALSE(store->readInt("hourSubmittingHour", number));
    EXPECT_FALSE(store->readInt("missing", number));
    EXPECT_EQ(number, 42);
    std::string text = "preset";
    EXPECT_FALSE(store->readString("weekOverviewPopups", text));
    EXPECT_FALSE(store->readString("missing", text));
    EXPECT_EQ(text, "preset");
    EXPECT_TRUE(store->deleteValue("weekOverviewPopups"));
    // The second delete fails because the value is gone.
    EXPECT_FALSE(store->deleteValue("weekOverviewPopups"));
    store->closeKey();
    // After closeKey, every read and write through the store fails.
    EXPECT_FALSE(store->readString("hourSubmittingHour", text));
    EXPECT_FALSE(store->writeInt("x", 1));
}

TEST_F(WindowsValueWriterTest, TextIsCutAtItsFirstNul) {
    const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::PerUser);
    ASSERT_TRUE(store->openOrCreateKey(kHoraluxKey));
    // The length 7 passes the NUL and the bytes after it to the store.
    ASSERT_TRUE(store->writeString("server", std::string("abc\0def", 7)));
    std::string text;
    EXPECT_TRUE(store->readString("server", text));
    EXPECT_EQ(text, "abc");
    store->closeKey();
}

// The values as the system's own tool shows them: names and kinds as the store table has them.
TEST_F(WindowsValueWriterTest, ValueNamesAndKindsAsRegQueryShowsThem) {
    const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::PerUser);
    ASSERT_TRUE(store->openOrCreateKey(kHoraluxKey));
    ASSERT_TRUE(store->writeString("server", "http://127.0.0.1:8080/"));
    ASSERT_TRUE(store->writeInt("hourSubmittingHour", 16));
    store->closeKey();
    const std::string shown = regQuery("HKCU\\Software\\Horalux");
    EXPECT_NE(shown.find("server"), std::string::npos) << shown;
    EXPECT_NE(shown.find("REG_SZ"), std::string::npos) << shown;
    EXPECT_NE(shown.find("http://127.0.0.1:8080/"), std::string::npos) << shown;
    EXPECT_NE(shown.find("hourSubmittingHour"), std::string::npos) << shown;
    EXPECT_NE(shown.find("REG_DWORD"), std::string::npos) << shown;
    // reg.exe shows REG_DWORD values in hex, so 16 appears as 0x10.
    EXPECT_NE(shown.find("0x10"), std::string::npos) << shown;
}

TEST_F(WindowsValueWriterTest, OpenKeyOfAMissingKeyFailsAndOpenOrCreateMakesIt) {
    const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::PerUser);
    // openKey does not create the key, and the store stays closed.
    EXPECT_FALSE(store->openKey(kHoraluxKey));
    EXPECT_FALSE(store->isOpen());
    ASSERT_TRUE(store->openOrCreateKey(kHoraluxKey));
    EXPECT_TRUE(store->writeInt("automaticUpdates", 0)); // open with all access
    store->closeKey();
    // openOrCreateKey also opens a key that already exists.
    EXPECT_TRUE(store->openOrCreateKey(kHoraluxKey)); // the second call opens it
    store->closeKey();
}

// The machine-wide key is the setup program's: read in the 64-bit view, never written.
TEST(WindowsMachineStore, ReadsTheSetupsValuesAndWritesNothing) {
    unsigned long code = 1;
    // /reg:64 writes in the 64-bit view, the one the machine-wide store reads. /f overwrites
    // without asking.
    runAndRead("reg.exe add HKLM\\Software\\Horalux /v path /t REG_SZ /d C:\\Horalux /f /reg:64",
               code);
    ASSERT_EQ(code, 0u);
    const std::unique_ptr<ValueWriter> store = openValueStore(ValueStore::MachineWide);
    ASSERT_TRUE(store->openKeyReadOnly(kHoraluxKey));
    std::string path;
    EXPECT_TRUE(store->readString("path", path));
    EXPECT_EQ(path, "C:\\Horalux");
    EXPECT_FALSE(store->writeString("path", "C:\\Elsewhere"));
    store->closeKey();
    // In the machine-wide store, openKey gives read-only access.
    EXPECT_TRUE(store->openKey(kHoraluxKey)); // opened for reading, whatever was asked
    EXPECT_FALSE(store->writeString("path", "C:\\Elsewhere"));
    store->closeKey();
    // Creating a key in the machine-wide store is refused.
    EXPECT_FALSE(store->createKey("Other"));

    std::string folder;
    // InstallationFolder comes from the path value written above.
    EXPECT_TRUE(readMachineSetting(MachineSetting::InstallationFolder, folder));
    EXPECT_EQ(folder, "C:\\Horalux");
}
