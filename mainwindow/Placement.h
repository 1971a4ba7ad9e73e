#pragma once
// Where the main window and the balloons go, and which addresses the tray and the balloons open:
// plain decisions without the toolkit, so they are tested without a display.
#include <string>
#include <vector>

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

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize& other) const {
        return width == other.width && height == other.height;
    }
};

// The size of a window that fits into the work area with the gaps kept free: it keeps its own
// size where that fits and shrinks where not (on a small screen, or at a high scale factor where
// the work area is small in the toolkit's units), but never below its minimum size.
ScreenSize sizeWithinWorkArea(const ScreenRect& workArea, ScreenSize size, ScreenSize minimum,
                              int gapX, int gapY);

// What a dock (a panel, a tray bar) keeps free along the screen's edges, in pixels from each edge
// of the whole X screen: the first four numbers of its _NET_WM_STRUT_PARTIAL or _NET_WM_STRUT.
struct EdgeReservation {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The work area where no window manager publishes one (a bare tray bar without a window
// manager): the monitor less every edge strip a dock reserves on the screen of the given size.
// A strip is taken along its whole edge, as window managers do for the work area; a claim on
// more than half of the screen is no dock's and is left out.
ScreenRect workAreaLeftByDocks(int screenWidth, int screenHeight, const ScreenRect& monitor,
                               const std::vector<EdgeReservation>& docks);

// The gap the main window keeps to the corner: twice the border size (both sides together).
inline int mainWindowGap(int borderSize) {
    return 2 * borderSize;
}
inline constexpr int kBalloonGap = 2;

// What the tray menu's website item opens: the server's address after a valid login, else the
// vendor's public web site.
std::string websiteAddress(int validLogin, const std::string& server,
                           const std::string& vendorWebsite);

// The week overviews' address, opened by the go image of a week notice, is
// weekOverviewsAddress of the week-state monitor.

// The help document in the installation folder, which is the working directory.
inline constexpr const char* kHelpDocument = "HoraluxHelp.html";
