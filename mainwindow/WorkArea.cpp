#include "mainwindow/WorkArea.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

ScreenRect workAreaOf(const wxWindow* window) {
    const int display = wxDisplay::GetFromWindow(window);
    const wxRect area =
        wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    return {area.x, area.y, area.width, area.height};
}

void fitIntoWorkArea(wxTopLevelWindow* window, int gapX, int gapY) {
    const wxSize size = window->GetSize();
    const wxSize minimum = window->GetMinSize();
    const ScreenSize fitted =
        sizeWithinWorkArea(workAreaOf(window), {size.x, size.y},
                           {std::max(minimum.x, 0), std::max(minimum.y, 0)}, gapX, gapY);
    if (fitted.width != size.x || fitted.height != size.y)
        window->SetSize(fitted.width, fitted.height);
}
