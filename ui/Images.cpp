/*
 * Loads PNG files, choosing the "@2x" file when the first display's scale factor is 2 or more and
 * falling back to the plain file. Logging is silenced, so a missing file just gives an invalid
 * bitmap.
 */
#include "ui/Images.h"

#include <wx/display.h>
#include <wx/image.h>
#include <wx/log.h>

wxString imageFileForScale(const wxString& path, double scale) {
    const int dot = path.Find('.', true);
    const int slash = path.Find('/', true);
    if (scale < 2 || dot == wxNOT_FOUND || dot < slash) {
        return path;
    }
    return path.Left(static_cast<size_t>(dot)) + "@2x" + path.Mid(static_cast<size_t>(dot));
}

namespace {

// GTK scales the whole screen by a whole number (GDK_SCALE); the first display tells which.
double screenScale() {
    return wxDisplay::GetCount() > 0 ? wxDisplay(0u).GetScaleFactor() : 1.0;
}

} // namespace

wxBitmap loadPng(const wxString& path) {
    // Registers the PNG handler on the first load only.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxLogNull quiet;
    wxImage image;
    const wxString sharper = imageFileForScale(path, screenScale());
    if (sharper != path && image.LoadFile(sharper, wxBITMAP_TYPE_PNG)) {
        // The scale factor of 2 makes the bitmap's logical size half its pixel size, so it lays
        // out like the 1x file.
        return wxBitmap(image, -1, 2.0);
    }
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG)) {
        return wxBitmap();
    }
    return wxBitmap(image);
}

wxSize drawnSize(const wxBitmap& bitmap) {
    return bitmap.IsOk() ? bitmap.GetLogicalSize() : wxSize(0, 0);
}
