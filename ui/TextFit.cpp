/*
 * Shortens text with "..." using one template for windows and device contexts, since both offer
 * GetTextExtent.
 */
#include "ui/TextFit.h"

#include <wx/dc.h>
#include <wx/window.h>

namespace {

template <typename Measured>
wxString elide(const Measured& measured, const wxString& text, int width) {
    wxString fitted = text;
    for (int step = 0; step < 500; ++step) {
        if (measured.GetTextExtent(fitted).x <= width || fitted.length() < 4) {
            break;
        }
        // The three dots replace four characters, so each step is one character shorter:
        // "Holidays" becomes "Holi..." and then "Hol...". A four-character text that is still too
        // wide ends as "...".
        fitted = fitted.Left(fitted.length() - 4) + "...";
    }
    return fitted;
}

} // namespace

wxString elideToFit(const wxWindow& window, const wxString& text, int width) {
    return elide(window, text, width);
}

wxString elideToFit(const wxDC& dc, const wxString& text, int width) {
    return elide(dc, text, width);
}
