#include "ui/Images.h"

#include <wx/image.h>
#include <wx/log.h>

wxBitmap loadPng(const wxString& path) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG)) {
        return wxBitmap();
    }
    return wxBitmap(image);
}
