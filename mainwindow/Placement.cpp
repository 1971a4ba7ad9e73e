#include "mainwindow/Placement.h"

#include <algorithm>

ScreenPoint cornerPosition(const ScreenRect& workArea, int width, int height, int gapX, int gapY) {
    return {workArea.x + workArea.width - width - gapX,
            workArea.y + workArea.height - height - gapY};
}

ScreenSize sizeWithinWorkArea(const ScreenRect& workArea, ScreenSize size, ScreenSize minimum,
                              int gapX, int gapY) {
    return {std::max(minimum.width, std::min(size.width, workArea.width - gapX)),
            std::max(minimum.height, std::min(size.height, workArea.height - gapY))};
}

std::string websiteAddress(int validLogin, const std::string& server,
                           const std::string& vendorWebsite) {
    return validLogin != 0 ? server : vendorWebsite;
}
