#include "ui/BaseScrolledWindow.h"

#include <wx/dcbuffer.h>

// clang-format off
wxBEGIN_EVENT_TABLE(BaseScrolledWindow, wxScrolledWindow)
    EVT_LEFT_DOWN(BaseScrolledWindow::handleLeftDown)
    EVT_LEFT_DCLICK(BaseScrolledWindow::handleLeftDown)
    EVT_PAINT(BaseScrolledWindow::handlePaint)
wxEND_EVENT_TABLE()
// clang-format on

BaseScrolledWindow::BaseScrolledWindow(wxWindow* parent, ScrolledAreaOwner* owner,
                                       const wxPoint& position)
    : wxScrolledWindow(parent, wxID_ANY, position, wxDefaultSize, wxVSCROLL), owner_(owner) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void BaseScrolledWindow::handleLeftDown(wxMouseEvent& event) {
    // A second press soon after the first at the same place comes only as a double click (the
    // toolkit drops its plain press): it is a click of its own, as on a button.
    owner_->scrolledAreaLeftDown(event);
}

void BaseScrolledWindow::handlePaint(wxPaintEvent&) {
    // The buffer covers the client area only, so the scroll shift goes on the buffered context.
    wxBufferedPaintDC dc(this, wxBUFFER_CLIENT_AREA);
    DoPrepareDC(dc);
    owner_->drawScrolledArea(dc);
}

void BaseScrolledWindow::ScrollWindow(int, int, const wxRect*) {
    // Drawn anew rather than shifted: the toolkit's shift moves every child, the hidden ones
    // too, and complains of each hidden one. The owner places the children it shows.
    Refresh(false);
    owner_->scrolledAreaScrolled();
}

void BaseScrolledWindow::DoScroll(int x, int y) {
    int oldX = 0;
    int oldY = 0;
    GetViewStart(&oldX, &oldY);
    wxScrolledWindow::DoScroll(x, y);
    int newX = 0;
    int newY = 0;
    GetViewStart(&newX, &newY);
    if (newX != oldX || newY != oldY) {
        owner_->scrolledAreaScrolled();
    }
}
