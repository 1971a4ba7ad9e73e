#pragma once
// Loading the program's PNG images.

#include <wx/bitmap.h>

// Loads a PNG file into a bitmap. A missing or unreadable file gives an invalid bitmap and no
// message: the program simply does not draw images it cannot find.
wxBitmap loadPng(const wxString& path);
