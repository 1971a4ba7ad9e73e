/*
 * Checks that the data folder is Horalux below XDG_DATA_HOME, or below ~/.local/share when that
 * variable is relative, that the folder is not created, and that every failure goes to the
 * reporter.
 */
#include "foundation/DataFolder.h"

#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    ScratchHome home_;
    std::vector<std::string> reported_;
    // Records each reported key in order, so a test can count the reports and compare them.
    const FailureReporter report_ = [this](const std::string& key) { reported_.push_back(key); };
};

} // namespace

TEST_F(DataFolderTest, IsTheXdgDataFolderWithHoraluxAndIsNotCreated) {
    EXPECT_EQ(dataFolder(report_), home_.root() + "/data/Horalux");
    EXPECT_FALSE(std::filesystem::exists(home_.root() + "/data/Horalux"));
    // The trailing slash is not doubled in the result.
    home_.set("XDG_DATA_HOME", home_.root() + "/with-slash/");
    EXPECT_EQ(dataFolder(report_), home_.root() + "/with-slash/Horalux");
    home_.set("XDG_DATA_HOME", "relative");
    EXPECT_EQ(dataFolder(report_), home_.root() + "/.local/share/Horalux");
    EXPECT_TRUE(reported_.empty());
}

TEST_F(DataFolderTest, FailureIsReportedEveryTime) {
    // An empty base gives an empty path and one report on each call, so a failure is never
    // remembered between calls.
    EXPECT_EQ(dataFolderBelow("", report_), "");
    EXPECT_EQ(dataFolderBelow("", report_), "");
    EXPECT_EQ(reported_, (std::vector<std::string>{"e_data_folder_not_retrieved",
                                                   "e_data_folder_not_retrieved"}));
    EXPECT_EQ(dataFolderBelow(""), ""); // no reporter: nothing to tell, no crash
    EXPECT_EQ(dataFolderBelow("/"), "/Horalux");
}
