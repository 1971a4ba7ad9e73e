/*
 * Tests how dataFolder and dataFolderBelow build the Horalux folder path and report failures. The
 * fixture collects each reported key in `reported`, and TearDown removes the reporter so no lambda
 * capturing a destroyed fixture stays installed.
 */
#include "app/DataFolder.h"

#include "config/ScratchHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setDataFolderFailureReporter([this](const std::string& key) { reported.push_back(key); });
    }
    void TearDown() override { setDataFolderFailureReporter(nullptr); }

    ScratchHome home;
    std::vector<std::string> reported;
};

} // namespace

TEST_F(DataFolderTest, IsTheXdgDataFolderWithHoraluxAndIsNotCreated) {
    EXPECT_EQ(dataFolder(), home.root() + "/data/Horalux");
    EXPECT_FALSE(std::filesystem::exists(home.root() + "/data/Horalux"));
    home.set("XDG_DATA_HOME", home.root() + "/with-slash/");
    // A trailing slash is not doubled, and a relative XDG_DATA_HOME is ignored in favour of
    // .local/share below the home.
    EXPECT_EQ(dataFolder(), home.root() + "/with-slash/Horalux");
    home.set("XDG_DATA_HOME", "relative");
    EXPECT_EQ(dataFolder(), home.root() + "/.local/share/Horalux");
    EXPECT_TRUE(reported.empty());
}

TEST_F(DataFolderTest, FailureIsReportedEveryTime) {
    // An empty base gives an empty path and reports on each call, not only the first.
    EXPECT_EQ(dataFolderBelow(""), "");
    EXPECT_EQ(dataFolderBelow(""), "");
    EXPECT_EQ(reported, (std::vector<std::string>{"e_data_folder_not_retrieved",
                                                  "e_data_folder_not_retrieved"}));
    setDataFolderFailureReporter(nullptr);
    EXPECT_EQ(dataFolderBelow(""), ""); // no reporter: nothing to tell, no crash
    EXPECT_EQ(dataFolderBelow("/"), "/Horalux");
}
