#include "ui/Button.h"

#include "ui/BasePanel.h"
#include "ui/PanelColours.h"

Button::Button(BasePanel* parent, int id) : Button(parent, static_cast<Base*>(parent), id) {}

Button::Button(wxWindow* parent, Base* listener, int id)
    : wxButton(parent, wxID_ANY, wxEmptyString, wxPoint(-200, -200), wxSize(16, 16), 0), id_(id),
      listener_(listener) {
    Bind(wxEVT_BUTTON, &Button::handleClick, this);
#ifdef __WXGTK3__
    // Layouts give buttons fixed sizes down to 16 x 16 pixels; the theme's padding would leave
    // no room for a label like "-" or "<" there.
    GTKApplyCssStyle("button { padding: 0; min-width: 0; min-height: 0; }");
#endif
    keepPanelColours(this);
}

void Button::handleClick(wxCommandEvent&) {
    if (listener_) {
        listener_->buttonClicked(id_);
    }
}
