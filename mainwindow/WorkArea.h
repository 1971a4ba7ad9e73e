#pragma once
// The work area of the screen a window is on (the screen less the desktop's panels and docks), in
// the toolkit's units, and the main window's size fitted into it.
#include "mainwindow/Placement.h"

class wxTopLevelWindow;
class wxWindow;

// The work area of the display the window is on (the first display when it is on none), as the
// toolkit knows it.
ScreenRect workAreaOf(const wxWindow* window);

// Where a balloon may stand: the work area, and where no window manager publishes one (a bare
// tray bar such as trayer), the monitor less the strips the docks reserve, so that it never
// covers the bar.
ScreenRect balloonAreaOf(const wxWindow* window);

// Shrinks the window where its size does not fit the work area with the gaps kept free, never
// below its minimum size; a window that fits keeps its size.
void fitIntoWorkArea(wxTopLevelWindow* window, int gapX, int gapY);
