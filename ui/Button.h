#pragma once
// The program's push button, which reports clicks to a Base listener by id.

#include <wx/button.h>

class Base;
class BasePanel;

// A native push button that reports clicks to its listener with the id its creator chose.
// Created empty at (-200, -200), 16 x 16; the owner places, sizes and labels it.
class Button : public wxButton {
public:
    // The listener is the parent panel.
    Button(BasePanel* parent, int id);
    // Any parent window; the listener may be null (the button then does nothing).
    Button(wxWindow* parent, Base* listener, int id);

    int id() const { return id_; }
    // A button reused for another purpose reports the new id.
    void setId(int id) { id_ = id; }
    Base* listener() const { return listener_; }

private:
    void handleClick(wxCommandEvent& event);

    int id_;
    Base* listener_; // not owned
};
