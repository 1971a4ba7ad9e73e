/*
 * Builds the program's text fields through six factories that differ only in the Variant given to
 * one private constructor: style bits, listener, hint mode, hint text and whether Enter is
 * reported. In hint mode, the focus handlers clear the hint when the field gains focus. They put
 * the hint back when the field is left empty, changing the colour unless the hint is
 * kColourKeepingHint. Callers read input through textWithoutHint, which turns a shown hint into an
 * empty string. Enter and focus loss go to the listener by control id when one is set.
 */
#include "ui/Textbox.h"

#include "l10n/Translations.h"
#include "ui/BasePanel.h"
#include "ui/PanelColours.h"

const wxColour Textbox::kHintColour(128, 128, 128);
const wxColour Textbox::kTypedColour(0, 0, 0);

Textbox::Textbox(wxWindow* parent, const Variant& variant)
    // The toolkit only reports Enter for fields that ask for it.
    : wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxPoint(-200, -200), wxSize(16, 16),
                 variant.style | (variant.enterBound ? wxTE_PROCESS_ENTER : 0)),
      listener_(variant.listener), hintMode_(variant.hintMode), hint_(variant.hint) {
    if (variant.enterBound) {
        // Bound for this control's own id only, so only this field's Enter reaches handleEnter.
        Bind(wxEVT_TEXT_ENTER, &Textbox::handleEnter, this, GetId());
    }
    Bind(wxEVT_SET_FOCUS, &Textbox::handleFocusGained, this);
    Bind(wxEVT_KILL_FOCUS, &Textbox::handleFocusLost, this);
    keepPanelColours(this);
}

Textbox* Textbox::plain(BasePanel* parent) {
    return new Textbox(parent, {0, parent, false, wxString(), true});
}

Textbox* Textbox::search(BasePanel* parent, const Translations& texts) {
    wxString hint = wxString::FromUTF8(texts.translate("search_lc"));
    auto* box = new Textbox(parent, {0, parent, true, hint, true});
    // The focus handlers put the hint in place only when focus leaves, so without these two calls
    // a new search box would start empty.
    box->SetForegroundColour(kHintColour);
    box->SetValue(hint);
    return box;
}

Textbox* Textbox::password(BasePanel* parent) {
    return new Textbox(parent, {wxTE_PASSWORD, parent, false, wxString(), true});
}

Textbox* Textbox::quiet(wxWindow* parent) {
    return new Textbox(parent, {0, nullptr, true, wxString(), true});
}

Textbox* Textbox::withHint(const wxString& hint, wxWindow* parent) {
    return new Textbox(parent, {0, nullptr, true, hint, true});
}

Textbox* Textbox::multiLine(wxWindow* parent) {
    return new Textbox(parent, {wxTE_MULTILINE, nullptr, false, wxString(), false});
}

bool Textbox::showsHint() const {
    return hintMode_ && GetValue() == hint_;
}

wxString Textbox::textWithoutHint() const {
    return showsHint() ? wxString() : GetValue();
}

void Textbox::handleEnter(wxCommandEvent&) {
    if (listener_) {
        listener_->enterPressed(GetId());
    }
}

// A typed value equal to the hint is treated as the hint: the field empties on focus.
void Textbox::handleFocusGained(wxFocusEvent&) {
    if (!showsHint()) {
        return;
    }
    if (hint_ != kColourKeepingHint) {
        SetForegroundColour(kTypedColour);
    }
    SetValue(wxString());
}

void Textbox::handleFocusLost(wxFocusEvent&) {
    if (hintMode_ && GetValue().empty()) {
        if (hint_ != kColourKeepingHint) {
            SetForegroundColour(kHintColour);
        }
        SetValue(hint_);
    }
    // The listener hears of every focus loss, whether or not the hint was restored.
    if (listener_) {
        listener_->textFocusLost(GetId());
    }
}
