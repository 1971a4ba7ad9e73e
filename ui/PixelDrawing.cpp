#include "ui/PixelDrawing.h"

#include <wx/dc.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Filled areas without a pen are the one thing every backend puts on whole pixels.
void fillPixels(wxDC& dc, const wxColour& colour, const wxRect& area) {
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(area);
}

} // namespace

void drawPixelLine(wxDC& dc, const wxColour& colour, wxPoint from, wxPoint to) {
    wxDCPenChanger pen(dc, *wxTRANSPARENT_PEN);
    wxDCBrushChanger brush(dc, *wxTRANSPARENT_BRUSH);
    if (from.y == to.y) {
        // Towards the right: from.x .. to.x - 1; towards the left: to.x + 1 .. from.x.
        const int left = from.x <= to.x ? from.x : to.x + 1;
        fillPixels(dc, colour, wxRect(left, from.y, std::abs(to.x - from.x), 1));
    } else if (from.x == to.x) {
        const int top = from.y <= to.y ? from.y : to.y + 1;
        fillPixels(dc, colour, wxRect(from.x, top, 1, std::abs(to.y - from.y)));
    } else {
        dc.SetPen(wxPen(colour, 1));
        dc.DrawLine(from, to);
    }
}

void drawOutlinedRectangle(wxDC& dc, const wxColour& outline, const wxColour& fill,
                           const wxRect& rect) {
    wxDCPenChanger pen(dc, *wxTRANSPARENT_PEN);
    wxDCBrushChanger brush(dc, *wxTRANSPARENT_BRUSH);
    fillPixels(dc, outline, rect);
    wxRect inside(rect);
    fillPixels(dc, fill, inside.Deflate(1));
}
