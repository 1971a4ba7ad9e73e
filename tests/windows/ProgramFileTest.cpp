// What the program reads of its own file and session on Windows: the version resource (every
// Windows program of the build carries it, this test program too), the idle time, and the names
// of the one-instance lock, and where the settings are said to live.
#include "config/ValueWriter.h"
#include "foundation/ProductInfo.h"
#include "platform/InputIdle.h"
#include "platform/SingleInstancePlace.h"
#include "platform/VersionResource.h"
#include "platform/windows/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// The build tree as Wine shows it: the Unix root is drive Z:.
std::string windowsPath(const std::string& unixPath) {
    return "Z:" + unixPath;
}

} // namespace

TEST(VersionResource, TheProgramReadsItsOwn) {
    ASSERT_TRUE(programFilesCarryVersionResources());
    EXPECT_EQ(programVersionEntry("ProductVersion").value_or("missing"), "1, 1, 0, 0");
    EXPECT_EQ(programVersionEntry("FileVersion").value_or("missing"), "1, 1, 0, 0");
    EXPECT_EQ(programVersionEntry("ProductName").value_or("missing"), "Horalux Desktop");
    EXPECT_FALSE(programVersionEntry("NoSuchEntry"));
    EXPECT_EQ(productVersion(), "1.1.0.0");
    EXPECT_EQ(productNameAndVersion(), "Horalux Desktop 1.1.0.0");
}

TEST(VersionResource, BothProgramsCarryIt) {
    for (const char* program : {HL_DESKTOP_EXE, HL_RUNNER_EXE}) {
        const std::string path = windowsPath(program);
        EXPECT_EQ(versionEntryOf(path, "ProductName").value_or("missing"), "Horalux Desktop")
            << path;
        EXPECT_EQ(versionEntryOf(path, "ProductVersion").value_or("missing"), "1, 1, 0, 0") << path;
        EXPECT_EQ(versionEntryOf(path, "FileVersion").value_or("missing"), "1, 1, 0, 0") << path;
    }
}

TEST(VersionResource, FileWithoutOneGivesNothing) {
    const char* temp = std::getenv("TEMP");
    ASSERT_NE(temp, nullptr);
    const std::string path = std::string(temp) + "\\not-a-program.txt";
    std::ofstream(path) << "plain text";
    EXPECT_FALSE(versionEntryOf(path, "ProductVersion"));
    EXPECT_FALSE(versionEntryOf(path + ".missing", "ProductVersion"));
}

TEST(InputIdle, TheSessionTellsIt) {
    InputIdle idle;
    const std::int64_t first = idle.idleMs();
    EXPECT_GE(first, 0);
    EXPECT_GE(idle.idleMs(), first);
}

// The lock and the channel are the user's own: named after him, in his session.
TEST(SingleInstancePlace, NamedAfterTheUser) {
    const SingleInstancePlace place = singleInstancePlace();
    const wchar_t* expected = ::_wgetenv(L"HL_EXPECTED_USER");
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(place.lockFolder, "");
    EXPECT_EQ(place.channel, "HoraluxDesktop-" + narrow(expected));
    EXPECT_NE(place.lockName, place.channel);
    EXPECT_EQ(place.lockName.find('\\'), std::string::npos);
}

// What the user is told when his settings cannot be written: the registry key.
TEST(ValueStoreLocation, NamesTheRegistryKey) {
    EXPECT_EQ(valueStorePlace(ValueStore::PerUser), "HKEY_CURRENT_USER\\Software\\Horalux");
    EXPECT_EQ(valueStorePlace(ValueStore::MachineWide), "HKEY_LOCAL_MACHINE\\Software\\Horalux");
}
