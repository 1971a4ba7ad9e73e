/*
 * Table-driven checks of readManifest: each case gives a document, whether it is accepted, and the
 * record expected. Reading starts from a preset record, so a refused document must leave every
 * field as preset. A separate test checks how installerPath builds the request path from the file
 * name.
 */
#include "service/Manifest.h"

#include <gtest/gtest.h>

namespace {

struct ManifestCase {
    const char* name;
    std::string xml;
    bool valid;
    UpdateManifest expected;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ManifestCase& c, std::ostream* out) {
    *out << c.name;
}

UpdateManifest record(const char* version, const char* date, const char* fileName, int size,
                      const char* description) {
    return UpdateManifest{version, date, fileName, size, description};
}

class ManifestReading : public testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestReading, RequiredElementsFirstOfEachNameOthersIgnored) {
    const ManifestCase& c = GetParam();
    // Size -7 and the "preset" strings show any field a refused read touched.
    UpdateManifest read = record("preset", "preset", "preset", -7, "preset");
    EXPECT_EQ(readManifest(c.xml, read), c.valid);
    // Refused cases expect the preset record back unchanged.
    const UpdateManifest& want =
        c.valid ? c.expected : record("preset", "preset", "preset", -7, "preset");
    EXPECT_EQ(read.version, want.version);
    EXPECT_EQ(read.date, want.date);
    EXPECT_EQ(read.fileName, want.fileName);
    EXPECT_EQ(read.size, want.size);
    EXPECT_EQ(read.description, want.description);
}

const char* const kFull = "<?xml version=\"1.0\"?><app><version>1.2.0.0</version>"
                          "<date>1 December 2026</date><filename>setup.run</filename>"
                          "<size>123456</size><description>Fixes</description></app>";

INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestReading,
    testing::Values(
        ManifestCase{"Full", kFull, true,
                     record("1.2.0.0", "1 December 2026", "setup.run", 123456, "Fixes")},
        ManifestCase{"OptionalMissing",
                     "<app><size>12</size><date>d</date><version>2.0</version></app>", true,
                     record("2.0", "d", "", 12, "")},
        ManifestCase{"EmptyElements", "<app><version/><date></date><size/><filename/></app>", true,
                     record("", "", "", 0, "")},
        ManifestCase{"FirstOfEachNameCounts",
                     "<app><version>3</version><version>4</version><date>a</date><date>b</date>"
                     "<size>1</size><extra><version>9</version></extra></app>",
                     true, record("3", "a", "", 1, "")},
        ManifestCase{"SizeAsTheCLibraryReadsIt",
                     "<app><version>1</version><date>d</date><size>  42kB</size></app>", true,
                     record("1", "d", "", 42, "")},
        ManifestCase{"SizeBeyondInt",
                     "<app><version>1</version><date>d</date><size>99999999999</size></app>", true,
                     record("1", "d", "", 2147483647, "")},
        ManifestCase{"NoDate", "<app><version>1</version><size>1</size></app>", false, {}},
        ManifestCase{"NoSize", "<app><version>1</version><date>d</date></app>", false, {}},
        ManifestCase{"NoVersion", "<app><date>d</date><size>1</size></app>", false, {}},
        ManifestCase{"NestedDeeper",
                     "<app><x><version>1</version><date>d</date><size>1</size></x></app>",
                     false,
                     {}},
        ManifestCase{"OtherRoot",
                     "<manifest><version>1</version><date>d</date><size>1</size>"
                     "</manifest>",
                     false,
                     {}},
        ManifestCase{"Empty", "", false, {}},
        ManifestCase{"TooDeep", std::string(100000, '<'), false, {}}));

TEST(ManifestPath, DefaultNameAndNoLineBreaksOnTheRequestLine) {
    UpdateManifest manifest;
    // An empty file name gives the default installer name.
    EXPECT_EQ(installerPath(manifest), "/desktop_app/HLDesktopSetup.exe");
    manifest.fileName = "horalux-1.2.run";
    EXPECT_EQ(installerPath(manifest), "/desktop_app/horalux-1.2.run");
    manifest.fileName = "a b\r\nHost: elsewhere\x7f\xc3\xa9";
    // Blank, CR, LF, 0x7f and each byte of the UTF-8 é become uppercase %XX escapes, while ':'
    // stays, so no line break reaches the request line.
    EXPECT_EQ(installerPath(manifest), "/desktop_app/a%20b%0D%0AHost:%20elsewhere%7F%C3%A9");
}

} // namespace
