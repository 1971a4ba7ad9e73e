#include "ui/PanelColours.h"

#include "ui/ControlStyle.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// A light push button as the light theme draws it, flat, with a label dark enough to read also
// when the button is disabled (a locked week's Save).
const char kButtonCss[] =
    "button { color: #1e1e1e; background-color: #f6f5f4; background-image: none;"
    " border: 1px solid #b6b0aa; box-shadow: none; text-shadow: none; -gtk-icon-shadow: none; }"
    "button:hover { background-color: #fbfbfa; }"
    "button:active, button:checked { background-color: #dcdad7; }"
    "button:disabled { color: #5e6366; background-color: #f1f0ef; border-color: #cdc7c2; }"
    "label, cellview, arrow { color: inherit; text-shadow: none; -gtk-icon-shadow: none; }";

// A check box: white and grey-edged when clear, blue with a white mark when ticked.
const char kCheckCss[] =
    "check { color: #1e1e1e; background-color: #ffffff; background-image: none;"
    " border: 1px solid #77767b; box-shadow: none; -gtk-icon-shadow: none; }"
    "check:checked { color: #ffffff; background-color: #1c71d8; border-color: #1a5fb4;"
    " -gtk-icon-source: -gtk-icontheme('object-select-symbolic'); }"
    "check:disabled { background-color: #f1f0ef; border-color: #9a9996; }"
    "check:checked:disabled { color: #ffffff; background-color: #5e81ac; border-color: #5e81ac; }"
    "label { color: #1e1e1e; text-shadow: none; }";

// A text field's disabled look and its selected text (the theme's selection blue is too light for
// white text); the enabled colours are the toolkit's own, so a grey hint keeps its grey.
const char kFieldCss[] =
    "entry:disabled, text:disabled { color: #5e6366; background-color: #f1f0ef; }"
    "selection { color: #ffffff; background-color: #1a5fb4; }";

} // namespace

void keepPanelColours(wxWindow* control) {
    if (control == nullptr) {
        return;
    }
    // A link draws in the colours its creator gives (the toolkit's own link in GTK 3 takes the
    // theme's link colour whatever it is given: panels use the generic link).
    if (dynamic_cast<wxHyperlinkCtrlBase*>(control) != nullptr) {
        return;
    }
    if (dynamic_cast<wxTextCtrl*>(control) != nullptr) {
        control->SetBackgroundColour(panelcolours::kField);
        if (!control->UseForegroundColour()) {
            control->SetForegroundColour(panelcolours::kText);
        }
        styleControl(control, kFieldCss);
        return;
    }
    if (dynamic_cast<wxCheckBox*>(control) != nullptr) {
        styleControl(control, kCheckCss);
        return;
    }
    if (dynamic_cast<wxButton*>(control) != nullptr ||
        dynamic_cast<wxChoice*>(control) != nullptr) {
        styleControl(control, kButtonCss);
        return;
    }
    if (!control->UseForegroundColour()) {
        control->SetForegroundColour(panelcolours::kText);
    }
}
