/*
 * Checks how resource version text becomes dotted text, and the version this build reports.
 */
#include "foundation/ProductInfo.h"

#include <gtest/gtest.h>

TEST(ProductInfo, VersionTextConversion) {
    struct Case {
        const char* resource;
        const char* version;
    } cases[] = {{"1, 1, 0, 0", "1.1.0.0"},
                 {"1.1.0.0", "1.1.0.0"},
                 {"1,   2,3 ,  4", "1.2.3.4"},
                 {"  ", ""},
                 {",,", ".."}};
    for (const Case& c : cases) {
        EXPECT_EQ(versionFromResourceText(c.resource), c.version) << c.resource;
    }
}

TEST(ProductInfo, ThisBuild) {
    EXPECT_EQ(productVersion(), "1.1.0.0");
    EXPECT_EQ(productNameAndVersion(), "Horalux Desktop 1.1.0.0");
}
