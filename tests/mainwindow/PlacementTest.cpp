// Where the main window and the balloons go, and the addresses the tray and balloons open.
#include "mainwindow/Placement.h"
#include "weekstates/WeekStateMonitor.h"

#include <gtest/gtest.h>

namespace {

struct CornerCase {
    const char* name;
    ScreenRect area;
    int width, height, gapX, gapY;
    ScreenPoint expected;
};

TEST(Placement, SizeWithinTheWorkArea) {
    struct Case {
        const char* name;
        ScreenRect area;
        ScreenSize size;
        int gap;
        ScreenSize expected;
    };
    const ScreenSize minimum{380, 300};
    const Case cases[] = {
        {"FitsAsItIs", {0, 0, 1280, 1024}, {482, 640}, 0, {482, 640}},
        // 1280 x 1024 at scale 2: the toolkit sees 640 x 512, less a panel of 24.
        {"ScaleTwoLowerEdge", {0, 0, 640, 488}, {482, 640}, 0, {482, 488}},
        {"ScaleTwoWithGap", {0, 0, 640, 488}, {482, 640}, 8, {482, 480}},
        {"NarrowAndLow", {0, 0, 400, 400}, {482, 640}, 4, {396, 396}},
        {"NeverBelowTheMinimum", {0, 0, 320, 240}, {482, 640}, 0, {380, 300}},
        {"ExactFit", {0, 0, 482, 640}, {482, 640}, 0, {482, 640}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeWithinWorkArea(c.area, c.size, minimum, c.gap, c.gap), c.expected) << c.name;
    }
}

TEST(Placement, CornerOfTheWorkArea) {
    const CornerCase cases[] = {
        // The whole screen: the window's right and bottom edges touch it, less the gap.
        {"ScreenNoBorder", {0, 0, 1280, 1024}, 482, 640, 0, 0, {798, 384}},
        {"ScreenWithBorder",
         {0, 0, 1280, 1024},
         482,
         640,
         mainWindowGap(4),
         mainWindowGap(3),
         {790, 378}},
        {"Balloon", {0, 0, 1280, 1024}, 380, 60, kBalloonGap, kBalloonGap, {898, 962}},
        // A panel at the top or left moves the work area's origin: the corner stays inside it.
        {"TopPanel", {0, 27, 1920, 1053}, 482, 640, 0, 0, {1438, 440}},
        {"LeftDockAndBottomPanel", {64, 0, 1856, 1040}, 380, 60, 2, 2, {1538, 978}},
        // A second monitor to the right of the first.
        {"SecondMonitor", {1280, 0, 1920, 1080}, 482, 640, 0, 0, {2718, 440}},
    };
    for (const CornerCase& c : cases) {
        ScreenPoint got = cornerPosition(c.area, c.width, c.height, c.gapX, c.gapY);
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
    }
}

TEST(Placement, WorkAreaLeftByTheDocksWithoutAWindowManager) {
    struct Case {
        const char* name;
        int screenWidth; // the whole X screen, 1024 high
        ScreenRect monitor;
        std::vector<EdgeReservation> docks;
        ScreenRect expected;
    };
    const ScreenRect screen{0, 0, 1280, 1024};
    const Case cases[] = {
        {"NoDocks", 1280, screen, {}, screen},
        // trayer along the bottom, only as wide as its icons: the whole bottom strip is kept free.
        {"BottomTrayBar", 1280, screen, {{0, 0, 0, 24}}, {0, 0, 1280, 1000}},
        {"WidestClaimOnAnEdgeCounts",
         1280,
         screen,
         {{0, 0, 0, 24}, {0, 0, 0, 30}},
         {0, 0, 1280, 994}},
        {"TopAndLeft", 1280, screen, {{48, 0, 0, 0}, {0, 0, 27, 0}}, {48, 27, 1232, 997}},
        {"RightDock", 1280, screen, {{0, 64, 0, 0}}, {0, 0, 1216, 1024}},
        {"ClaimOnHalfTheScreenIsNoDock", 1280, screen, {{0, 0, 0, 700}}, screen},
        // Two monitors side by side: a dock at the screen's right edge is on the right monitor.
        {"RightMonitor", 2560, {1280, 0, 1280, 1024}, {{0, 40, 0, 24}}, {1280, 0, 1240, 1000}},
        {"LeftMonitorKeepsItsRightEdge", 2560, screen, {{0, 40, 0, 24}}, {0, 0, 1280, 1000}},
    };
    for (const Case& c : cases) {
        const ScreenRect got = workAreaLeftByDocks(c.screenWidth, 1024, c.monitor, c.docks);
        EXPECT_EQ(got.x, c.expected.x) << c.name;
        EXPECT_EQ(got.y, c.expected.y) << c.name;
        EXPECT_EQ(got.width, c.expected.width) << c.name;
        EXPECT_EQ(got.height, c.expected.height) << c.name;
    }
}

TEST(Placement, WebsiteIsTheServerAfterAValidLoginElseTheVendor) {
    EXPECT_EQ(websiteAddress(1, "https://uren.example.nl:8443/app/", "http://vendor.example/"),
              "https://uren.example.nl:8443/app/");
    EXPECT_EQ(websiteAddress(0, "https://uren.example.nl/", "http://vendor.example/"),
              "http://vendor.example/");
}

TEST(Placement, WeekOverviewsHangBelowTheServer) {
    EXPECT_EQ(weekOverviewsAddress("https://uren.example.nl/app/"),
              "https://uren.example.nl/app/main.php?path=urenmanagement/weekoverzichten");
}

} // namespace
