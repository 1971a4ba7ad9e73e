#pragma once
// Shortening a text with "..." to fit a width.

#include <wx/string.h>

class wxDC;
class wxWindow;

// Shortens text with "..." until it fits width pixels in the window's current font. Each step
// drops the last four characters and appends "..."; it gives up after 500 steps or when fewer
// than four characters are left, so the result can still be too wide for a tiny width.
wxString elideToFit(const wxWindow& window, const wxString& text, int width);
// The same in the context's current font (for drawing code: setting a window's font while it
// paints makes the toolkit paint it again).
wxString elideToFit(const wxDC& dc, const wxString& text, int width);
