#pragma once
// Lines and outlines on exact pixels, as the program's layouts mean them.

#include <wx/colour.h>
#include <wx/gdicmn.h>

class wxDC;

// Lines and outlined rectangles drawn exactly on the pixels a one-pixel pen of the layouts
// means: a line covers its start point and stops just before its end point, and a
// rectangle's outline lies on its outermost pixels. The toolkit's own pens are anti-aliased
// under GTK 3 (cairo), which rounds each line end into the next pixel and softens corners.
// Both leave the context's pen and brush as they were.

// A horizontal or vertical line from `from` towards `to` (any other line is drawn with a
// plain one-pixel pen).
void drawPixelLine(wxDC& dc, const wxColour& colour, wxPoint from, wxPoint to);

// The rectangle filled with `fill`, its outermost pixels in `outline`.
void drawOutlinedRectangle(wxDC& dc, const wxColour& outline, const wxColour& fill,
                           const wxRect& rect);
