#include "mainwindow/Placement.h"

ScreenPoint cornerPosition(const ScreenRect& workArea, int width, int height, int gapX, int gapY) {
    return {workArea.x + workArea.width - width - gapX,
            workArea.y + workArea.height - height - gapY};
}

std::string websiteAddress(int validLogin, const std::string& server,
                           const std::string& vendorWebsite) {
    return validLogin != 0 ? server : vendorWebsite;
}

std::string weekOverviewsAddress(const std::string& server) {
    return server + "main.php?path=urenmanagement/weekoverzichten";
}
