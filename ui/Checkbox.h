#pragma once
// The program's check box, which reports clicks to its panel.

#include "foundation/WindowIds.h"

#include <wx/checkbox.h>

class Base;
class BasePanel;

// A native check box that reports every click to its parent panel as
// checkboxClicked(WindowIds::kCheckbox). All check boxes share that id: a listener with several
// reads their states.
class Checkbox : public wxCheckBox {
public:
    static constexpr int kClickedId = WindowIds::kCheckbox;

    explicit Checkbox(BasePanel* parent);

    int id() const { return kClickedId; }
    // The program's listener interface (wxMSW's check box has a type named Base of its own).
    ::Base* listener() const { return listener_; }

private:
    void handleClick(wxCommandEvent& event);

    ::Base* listener_; // not owned
};
