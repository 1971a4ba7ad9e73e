#pragma once
// Where the main window and the balloons go, and which addresses the tray and the balloons open:
// plain decisions without the toolkit, so they are tested without a display.
#include <string>

// A rectangle of the screen in pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint& other) const { return x == other.x && y == other.y; }
};

// The top-left position that puts a window of the given size into the bottom-right corner of
// the work area, `gapX` pixels from its right edge and `gapY` from its bottom edge. The main
// window keeps twice its border size free on each axis, a balloon two pixels.
ScreenPoint cornerPosition(const ScreenRect& workArea, int width, int height, int gapX, int gapY);

// The gap the main window keeps to the corner: twice the border size (both sides together).
inline int mainWindowGap(int borderSize) {
    return 2 * borderSize;
}
inline constexpr int kBalloonGap = 2;

// What the tray menu's website item opens: the server's address after a valid login, else the
// vendor's public web site.
std::string websiteAddress(int validLogin, const std::string& server,
                           const std::string& vendorWebsite);

// The week overviews of the web application, opened by the go image of a week notice.
std::string weekOverviewsAddress(const std::string& server);

// The help document in the installation folder, which is the working directory.
inline constexpr const char* kHelpDocument = "HoraluxHelp.html";
