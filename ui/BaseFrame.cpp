/*
 * Keeps the shown title as the base title plus an optional subtitle, loads the icon from a PNG,
 * and routes close, paint and left-press events to Destroy and to the draw and onLeftDown hooks,
 * which do nothing here.
 */
#include "ui/BaseFrame.h"

#include "ui/BasePanel.h"
#include "ui/Images.h"

#include <wx/dcbuffer.h>

// clang-format off
wxBEGIN_EVENT_TABLE(BaseFrame, wxFrame)
    EVT_CLOSE(BaseFrame::handleClose)
    EVT_PAINT(BaseFrame::handlePaint)
    EVT_LEFT_DOWN(BaseFrame::handleLeftDown)
wxEND_EVENT_TABLE()
// clang-format on

BaseFrame::BaseFrame(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(482, 640),
              wxDEFAULT_FRAME_STYLE & ~wxMAXIMIZE_BOX),
      title_(title) {
    // Nothing erases the background before painting, so draw must cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Read once here; nothing in this file updates it later.
    GetClientSize(&clientWidth_, &clientHeight_);
}

BaseFrame::~BaseFrame() {
    // The panel is a child window, but deleting it here, before the toolkit tears down the
    // remaining children, lets it still reach the frame from its destructor.
    delete panel_;
    panel_ = nullptr;
}

void BaseFrame::applyShownTitle(const wxString& text) {
    shownTitle_ = text;
    SetTitle(shownTitle_);
}

void BaseFrame::setTitle(const wxString& text) {
    title_ = text;
    subtitle_.clear();
    applyShownTitle(text);
}

void BaseFrame::setSubtitle(const wxString& text) {
    subtitle_ = text;
    // Example: title "T" with text "x" shows "T - x".
    applyShownTitle(title_ + " - " + text);
}

void BaseFrame::clearSubtitle() {
    subtitle_.clear();
    applyShownTitle(title_);
}

void BaseFrame::setIconFromFile(const wxString& path) {
    icon_.CopyFromBitmap(loadPng(path));
    SetIcon(icon_);
}

void BaseFrame::onLeftDown(wxMouseEvent&) {}
void BaseFrame::draw(wxDC&) {}
void BaseFrame::switchPanel(PanelKind) {}

// Closing is never vetoed here.
void BaseFrame::handleClose(wxCloseEvent&) {
    Destroy();
}

void BaseFrame::handlePaint(wxPaintEvent&) {
    wxBufferedPaintDC dc(this);
    draw(dc);
}

void BaseFrame::handleLeftDown(wxMouseEvent& event) {
    onLeftDown(event);
}
