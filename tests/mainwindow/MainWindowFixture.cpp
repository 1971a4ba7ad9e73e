/*
 * Sets up what the main window's GUI tests share and answers their questions about the screen. The
 * constructor loads the English texts, writes an executable browser script into a scratch
 * directory that records each address it is given, points BROWSER at it, and fills the settings
 * table as a logged-in user with popups and updates off. opened() polls that record; workArea()
 * and balloonArea() read display 0, the latter also looking at the tray bar's X window.
 */
#include "MainWindowFixture.h"

#include "config/ValueTable.h"
#include "harness/GuiHarness.h"
#include "l10n/Translations.h"
#include "support/XWindows.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <sstream>

#include <sys/stat.h>

namespace mwtest {

MainWindowTest::MainWindowTest() {
    texts_.loadLanguageList(kLanguageListPath);
    texts_.selectLanguage("en");
    record_ = browserDir_.file("opened.txt");
    const std::string browser = browserDir_.file("browser");
    // The script appends its first argument to a temporary file beside itself, then rewrites the
    // record with that file's whole contents on each call.
    hltest::writeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0\"-opened.tmp\n"
                               "cat \"$0\"-opened.tmp > " +
                                   record_ + "\n");
    ::chmod(browser.c_str(), 0755);
    home_.set("BROWSER", browser);

    ValueTable& table = table_;
    table.setString("server", kServer);
    // With a valid login the website item opens kServer rather than the vendor's address.
    table.setInt("validLogin", 1);
    // All jobs start off, so no balloon or check appears unless a test switches its setting on.
    table.setInt("weekOverviewPopups", 0);
    table.setInt("hourSubmittingPopups", 0);
    table.setInt("automaticUpdates", 0);
}

MainWindowTest::~MainWindowTest() = default;

std::vector<std::string> MainWindowTest::opened(std::size_t count) {
    std::vector<std::string> lines;
    // The record is read afresh on each poll; if the wait gives up, the shorter list is still
    // returned and the caller's comparison fails.
    gui::waitFor(std::to_string(count) + " addresses opened in the browser", [&] {
        lines.clear();
        std::istringstream in(hltest::readFile(record_));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines.size() >= count;
    });
    return lines;
}

wxRect MainWindowTest::workArea() {
    return wxDisplay(0u).GetClientArea();
}

wxRect MainWindowTest::balloonArea() {
    const wxDisplay display(0u);
    wxRect area = display.GetClientArea();
    // Without a window manager nothing publishes a work area, but the tray bar the runner starts
    // along the bottom edge keeps its strip all the same: the free area ends above it.
    if (area == display.GetGeometry()) {
        for (const xprobe::XWindow& bar : xprobe::viewableWindows("trayer")) {
            // Only a bar in the lower half counts: with area 0,0,1280,1024 and a bar at y 1000,
            // 1000 > 512 and the height becomes 1000.
            if (bar.y > area.y + area.height / 2) {
                area.height = std::min(area.height, bar.y - area.y);
            }
        }
    }
    return area;
}

wxPoint bottomRight(const wxTopLevelWindow* window) {
    const wxRect rect = window->GetScreenRect();
    // GetRight() is x + width - 1, so a 482 x 640 window at 798,384 gives 1280,1024, one past its
    // last pixel.
    return wxPoint(rect.GetRight() + 1, rect.GetBottom() + 1);
}

} // namespace mwtest
