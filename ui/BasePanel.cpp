/*
 * Routes the panel's size, paint and left-press events to virtual hooks that do nothing here.
 * Painting goes through a buffered context.
 */
#include "ui/BasePanel.h"

#include <wx/dcbuffer.h>

// clang-format off
wxBEGIN_EVENT_TABLE(BasePanel, wxPanel)
    EVT_SIZE(BasePanel::handleSize)
    EVT_PAINT(BasePanel::handlePaint)
    EVT_LEFT_DOWN(BasePanel::handleLeftDown)
wxEND_EVENT_TABLE()
// clang-format on

BasePanel::BasePanel(wxWindow* parent, int width, int height)
    : wxPanel(parent, wxID_ANY, wxPoint(0, 0), wxSize(width, height), wxCLIP_CHILDREN),
      parentWindow_(parent) {
    // Nothing erases the background first, so draw must paint the whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

BasePanel::BasePanel(wxWindow* parent) : BasePanel(parent, 100, 100) {}

void BasePanel::onSize(wxSizeEvent&) {}
void BasePanel::onLeftDown(wxMouseEvent&) {}
void BasePanel::draw(wxDC&) {}
void BasePanel::updateLayout() {}

void BasePanel::handleSize(wxSizeEvent& event) {
    onSize(event);
}

void BasePanel::handlePaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    draw(dc);
}

void BasePanel::handleLeftDown(wxMouseEvent& event) {
    onLeftDown(event);
}
