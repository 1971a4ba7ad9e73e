/*
 * Binds the native click to handleClick, which passes the one id shared by all check boxes to the
 * parent panel's checkboxClicked, and gives the box the panel's colours.
 */
#include "ui/Checkbox.h"

#include "ui/BasePanel.h"
#include "ui/PanelColours.h"

Checkbox::Checkbox(BasePanel* parent)
    : wxCheckBox(parent, wxID_ANY, wxEmptyString, wxPoint(-200, -200), wxDefaultSize, 0),
      listener_(parent) {
    Bind(wxEVT_CHECKBOX, &Checkbox::handleClick, this);
    keepPanelColours(this);
}

void Checkbox::handleClick(wxCommandEvent&) {
    // The parent panel is stored as the listener, so a null parent means clicks are dropped here.
    if (listener_) {
        listener_->checkboxClicked(kClickedId);
    }
}
