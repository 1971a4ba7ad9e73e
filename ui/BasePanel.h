#pragma once
// The base of the program's panels: self-painting, with hooks for size changes and clicks.

#include "ui/Base.h"

#include <wx/panel.h>

// Panel base: paints itself completely (double-buffered into draw) and turns size and left
// button events into virtual hooks. No tab traversal: the program places focus itself.
class BasePanel : public wxPanel, public Base {
public:
    BasePanel(wxWindow* parent, int width, int height);
    // 100 x 100, for list views that size themselves later.
    explicit BasePanel(wxWindow* parent);

    virtual void onSize(wxSizeEvent& event);
    virtual void onLeftDown(wxMouseEvent& event);
    virtual void draw(wxDC& dc);
    virtual void updateLayout();

protected:
    wxWindow* parentWindow_; // not owned; derived panels ask it to repaint

private:
    void handleSize(wxSizeEvent& event);
    void handlePaint(wxPaintEvent& event);
    void handleLeftDown(wxMouseEvent& event);

    wxDECLARE_EVENT_TABLE();
};
