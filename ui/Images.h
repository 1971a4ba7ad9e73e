#pragma once
// Loading the program's PNG images, at the screen's scale where a sharper file exists.

#include <wx/bitmap.h>

// The program's icon: the main window's, the tray's and the desktop notices'.
inline constexpr const char* kProgramIconFile = "Data/Graphics/hl.png";

// The file drawn at the given scale factor for an image: "<name>@2x.png" from 2 up, else the path
// itself.
wxString imageFileForScale(const wxString& path, double scale);

// Loads a PNG file into a bitmap. On a screen scaled by 2 or more (GDK_SCALE) its "@2x" file is
// loaded where there is one, as a bitmap of scale factor 2 that is drawn at the 1x size with every
// pixel of its own. A missing or unreadable file gives an invalid bitmap and no message: the
// program simply does not draw images it cannot find.
wxBitmap loadPng(const wxString& path);

// The size a bitmap takes where it is drawn, in the toolkit's units (the size of its 1x image);
// 0 x 0 for an invalid one.
wxSize drawnSize(const wxBitmap& bitmap);
