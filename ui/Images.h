#pragma once
// Loading the program's PNG images.

#include <wx/bitmap.h>

// The program's icon: the main window's, the tray's and the desktop notices'.
inline constexpr const char* kProgramIconFile = "Data/Graphics/hl.png";

// Loads a PNG file into a bitmap. A missing or unreadable file gives an invalid bitmap and no
// message: the program simply does not draw images it cannot find.
wxBitmap loadPng(const wxString& path);
