/*
 * Toolkit-free arithmetic for placing windows and balloons in a work area and for choosing the
 * tray's web address.
 */
#include "mainwindow/Placement.h"

#include <algorithm>

ScreenPoint cornerPosition(const ScreenRect& workArea, int width, int height, int gapX, int gapY) {
    return {workArea.x + workArea.width - width - gapX,
            workArea.y + workArea.height - height - gapY};
}

ScreenSize sizeWithinWorkArea(const ScreenRect& workArea, ScreenSize size, ScreenSize minimum,
                              int gapX, int gapY) {
    // Each axis is capped at the work area less its gap, then raised to the minimum, so the
    // minimum wins: width 500 in a 400-wide area with gap 10 gives 390, or 450 with a minimum of
    // 450.
    return {std::max(minimum.width, std::min(size.width, workArea.width - gapX)),
            std::max(minimum.height, std::min(size.height, workArea.height - gapY))};
}

ScreenRect workAreaLeftByDocks(int screenWidth, int screenHeight, const ScreenRect& monitor,
                               const std::vector<EdgeReservation>& docks) {
    EdgeReservation widest;
    for (const EdgeReservation& dock : docks) {
        auto take = [](int& kept, int claim, int extent) {
            // Only a positive claim of at most half the screen counts, and the widest one per edge
            // is kept: on a 1920-wide screen 960 counts, 961 does not.
            if (claim > 0 && claim <= extent / 2) {
                kept = std::max(kept, claim);
            }
        };
        take(widest.left, dock.left, screenWidth);
        take(widest.right, dock.right, screenWidth);
        take(widest.top, dock.top, screenHeight);
        take(widest.bottom, dock.bottom, screenHeight);
    }
    const int left = std::max(monitor.x, widest.left);
    const int top = std::max(monitor.y, widest.top);
    const int right = std::min(monitor.x + monitor.width, screenWidth - widest.right);
    const int bottom = std::min(monitor.y + monitor.height, screenHeight - widest.bottom);
    // Docks that would leave nothing yield the whole monitor rather than an empty rectangle.
    if (right <= left || bottom <= top) {
        return monitor;
    }
    return {left, top, right - left, bottom - top};
}

std::string websiteAddress(int validLogin, const std::string& server,
                           const std::string& vendorWebsite) {
    return validLogin != 0 ? server : vendorWebsite;
}
