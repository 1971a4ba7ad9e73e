#include "ui/TextFit.h"

#include <wx/window.h>

wxString elideToFit(const wxWindow& window, const wxString& text, int width) {
    wxString fitted = text;
    for (int step = 0; step < 500; ++step) {
        if (window.GetTextExtent(fitted).x <= width || fitted.length() < 4) {
            break;
        }
        fitted = fitted.Left(fitted.length() - 4) + "...";
    }
    return fitted;
}
