#pragma once
// A self-painting scrolled area for the project list, and what its owner offers it.

#include <wx/scrolwin.h>

// What the owner of a BaseScrolledWindow (the project list view) offers: the scrolled window
// forwards its painting and its left button presses there.
class ScrolledAreaOwner {
public:
    virtual ~ScrolledAreaOwner() = default;
    // dc is already shifted by the scroll position: draw in coordinates of the virtual area.
    virtual void drawScrolledArea(wxDC& dc) = 0;
    // The event position is in window coordinates. Each press comes, the second of a double
    // click too.
    virtual void scrolledAreaLeftDown(wxMouseEvent& event) = 0;
    // The visible part moved (by the user or by the program): the area is drawn again, and the
    // owner moves the children it shows to their new places.
    virtual void scrolledAreaScrolled() {}
};

// A scrolled area with a vertical scroll bar that paints itself completely through its owner.
// The owner is also its parent window; it sets the size, scroll rate and virtual size.
class BaseScrolledWindow : public wxScrolledWindow {
public:
    BaseScrolledWindow(wxWindow* parent, ScrolledAreaOwner* owner, const wxPoint& position);

    // For an owner that is both the parent window and the ScrolledAreaOwner.
    template <class Owner>
    BaseScrolledWindow(Owner* owner, const wxPoint& position)
        : BaseScrolledWindow(static_cast<wxWindow*>(owner), static_cast<ScrolledAreaOwner*>(owner),
                             position) {}

    ScrolledAreaOwner* owner() const { return owner_; }
    // Repaints instead of shifting the area and its children; tells the owner.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
    // A scroll asked for by the program: the toolkit sets the new position only after it called
    // ScrollWindow, so the owner is told once more when the position is final.
    void DoScroll(int x, int y) override;

private:
    void handleLeftDown(wxMouseEvent& event);
    void handlePaint(wxPaintEvent& event);

    ScrolledAreaOwner* owner_; // not owned

    wxDECLARE_EVENT_TABLE();
};
