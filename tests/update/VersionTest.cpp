/*
 * Checks how dotted version strings are ordered: each part is compared as a number, missing parts
 * count as zero, surrounding whitespace is accepted, and anything malformed is not a version.
 * compareVersions returns -1, 0, 1 or nothing, and isNewerVersion is tested against it.
 */
#include "update/Version.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* offered;
    const char* own;
    std::optional<int> order; // of offered against own; none: not a version
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << '"' << c.offered << "\" vs \"" << c.own << '"';
}

class VersionOrder : public testing::TestWithParam<VersionCase> {};

// isNewerVersion must be true exactly when the comparison gives 1, so an unparsable string on
// either side is never newer.
TEST_P(VersionOrder, ComparesDottedPartsAsNumbers) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(compareVersions(c.offered, c.own), c.order);
    EXPECT_EQ(isNewerVersion(c.offered, c.own), c.order == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionOrder,
    testing::Values(
        VersionCase{"1.2.0.0", "1.1.0.0", 1}, VersionCase{"2.0", "1.1.0.0", 1},
        VersionCase{"1.0.9.9", "1.1.0.0", -1}, VersionCase{"1.1.0.0", "1.1.0.0", 0},
        // more than seven characters, and two-digit parts
        VersionCase{"1.10.0.0", "1.1.0.0", 1}, VersionCase{"1.10", "1.9", 1},
        VersionCase{"1.9", "1.10", -1}, VersionCase{"10.0", "9.99.99", 1},
        // missing parts count as 0
        VersionCase{"1.1", "1.1.0.0", 0}, VersionCase{"1.1.0.1", "1.1", 1},
        VersionCase{"1", "1.0.0.0", 0}, VersionCase{"1.1.0.0.0.1", "1.1.0.0", 1},
        // leading zeros and very long numbers
        VersionCase{"01.001.0.0", "1.1.0.0", 0},
        VersionCase{"1.123456789012345678901234567890", "1.99999999999", 1},
        VersionCase{" 1.2.0.0\n", "1.1.0.0", 1},
        // not versions: never newer
        VersionCase{"", "1.1.0.0", std::nullopt},
        VersionCase{"1.2.0.0-beta", "1.1.0.0", std::nullopt},
        VersionCase{"1..2", "1.1.0.0", std::nullopt}, VersionCase{"1.2.", "1.1.0.0", std::nullopt},
        VersionCase{".2", "1.1.0.0", std::nullopt}, VersionCase{"-2", "1.1.0.0", std::nullopt},
        VersionCase{"1. 2", "1.1.0.0", std::nullopt}, VersionCase{"v2", "1.1.0.0", std::nullopt},
        VersionCase{"2.0", "0.0.0", 1}, VersionCase{"2.0", "", std::nullopt}));

// The one-argument form compares against the program's own version; "1.1" is not newer than it.
TEST(VersionOrder, AgainstTheProgramsOwnVersion) {
    EXPECT_TRUE(isNewerVersion("1.1.0.1"));
    EXPECT_FALSE(isNewerVersion("1.1.0.0"));
    EXPECT_FALSE(isNewerVersion("1.1"));
}

} // namespace
