#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string sourceDir() {
    return std::getenv("HL_SOURCE_DIR");
}
std::string manifest() {
    return std::string(std::getenv("HL_BUILD_DIR")) + "/hl-layers.txt";
}

struct Outcome {
    int status;
    std::string output;
};

Outcome checkLayers(const hltest::TempDir& dir, const std::string& manifestFile) {
    const std::string log = dir.file("check-layers.log");
    const int status =
        hltest::runProgram({sourceDir() + "/scripts/check-layers", manifestFile}, log);
    return {status, hltest::readFile(log)};
}

TEST(CheckLayers, TheTreeAsItIsPasses) {
    hltest::TempDir dir;
    const Outcome outcome = checkLayers(dir, manifest());
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("every include points down"), std::string::npos)
        << outcome.output;
}

// One file planted into a library's sources (through a copy of the manifest), including one header.
TEST(CheckLayers, PlantedIncludes) {
    struct Case {
        const char* library;
        const char* include;
        bool passes;
        const char* reported; // part of the message when it fails
    } cases[] = {
        // Upward: a lower library reaches a higher one.
        {"hl_http", "service/Webservice.h", false, "\"service/Webservice.h\" of hl_service"},
        {"hl_platform", "config/ValueTable.h", false, "\"config/ValueTable.h\" of hl_config"},
        {"hl_foundation", "app/SettingsPhase.h", false, "of hl_appcore"},
        {"hl_http", "app/SettingsPhase.h", false, "of hl_appcore"},
        {"hl_hours_core", "mainwindow/MainFrame.h", false, "of hl_mainwindow"},
        // The wx-free half of a folder may not use its wx half.
        {"hl_settingscore", "settings/Settings.h", false, "of hl_settings"},
        // The hours core may not use the week panel's folder, not even its headers without a
        // source of their own (the toolkit's strings, what the panel is given).
        {"hl_hours_core", "hours/panel/WxText.h", false, "\"hours/panel/WxText.h\" of hl_hours"},
        {"hl_hours_core", "hours/panel/HoursDeps.h", false, "of hl_hours"},
        {"hl_hours_core", "hours/panel/WeekPanelKeys.h", false, "of hl_hours"},
        // A header of the program itself belongs to no library.
        {"hl_ui", "app/HLApp.h", false, "belongs to no project library"},
        // Downward, or within the library: allowed.
        {"hl_http", "foundation/ProductInfo.h", true, ""},
        {"hl_service", "http/HttpRequest.h", true, ""},
        {"hl_hours_core", "hours/core/HoursRows.h", true, ""},
        {"hl_hours", "hours/core/KeyCommands.h", true, ""},
        {"hl_mainwindow", "weekstates/NoticeSink.h", true, ""},
        {"hl_http", "vector", true, ""}, // a system header, written with quotes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + " includes " + c.include);
        hltest::TempDir dir;
        const std::string planted = dir.file("Planted.cpp");
        ASSERT_TRUE(hltest::writeFile(planted,
                                      "// planted\n#include \"" + std::string(c.include) + "\"\n"));
        const std::string plantedManifest = dir.file("hl-layers.txt");
        ASSERT_TRUE(hltest::writeFile(plantedManifest, hltest::readFile(manifest()) + "source " +
                                                           c.library + " " + planted + "\n"));
        const Outcome outcome = checkLayers(dir, plantedManifest);
        if (c.passes) {
            EXPECT_EQ(outcome.status, 0) << outcome.output;
        } else {
            EXPECT_NE(outcome.status, 0) << outcome.output;
            EXPECT_NE(outcome.output.find("Planted.cpp:2"), std::string::npos) << outcome.output;
            EXPECT_NE(outcome.output.find(c.reported), std::string::npos) << outcome.output;
        }
    }
}

// Two files planted into a library that include each other through a third.
TEST(CheckLayers, IncludeCirclesFail) {
    hltest::TempDir dir;
    ASSERT_TRUE(hltest::writeFile(dir.file("Planted.cpp"), "#include \"Planted.h\"\n"));
    ASSERT_TRUE(hltest::writeFile(dir.file("Planted.h"),
                                  "#pragma once\n#include \"hours/core/HoursRows.h\"\n"
                                  "#include \"Between.h\"\n"));
    ASSERT_TRUE(hltest::writeFile(dir.file("Between.h"), "#pragma once\n#include \"Other.h\"\n"));
    ASSERT_TRUE(hltest::writeFile(dir.file("Other.h"), "#pragma once\n#include \"Planted.h\"\n"));
    std::string planted = hltest::readFile(manifest());
    for (const char* name : {"Planted.cpp", "Between.h", "Other.h"}) {
        planted += std::string("source hl_hours_core ") + dir.file(name) + "\n";
    }
    const std::string plantedManifest = dir.file("hl-layers.txt");
    ASSERT_TRUE(hltest::writeFile(plantedManifest, planted));
    const Outcome outcome = checkLayers(dir, plantedManifest);
    EXPECT_NE(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("include circle"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("Between -> "), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("HoursRows"), std::string::npos)
        << "the way out of the circle is not part of it: " << outcome.output;
}

} // namespace
