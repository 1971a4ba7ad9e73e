#pragma once
// The program's text field, with an optional grey hint.

#include <wx/textctrl.h>

class Base;
class BasePanel;
class Translations;

// A native text field with an optional hint: in hint mode an empty, unfocused field shows the
// hint (grey, except the hint "0.00", which keeps the normal colour). Owners read the user's
// input with textWithoutHint(). Created empty at (-200, -200), 16 x 16; the owner places it.
// The variants are made by the factories below; the parent window owns the control.
class Textbox : public wxTextCtrl {
public:
    static const wxColour kHintColour;  // (128, 128, 128)
    static const wxColour kTypedColour; // (0, 0, 0)
    static constexpr const char* kColourKeepingHint = "0.00";

    // Listener: the parent panel; Enter reported.
    static Textbox* plain(BasePanel* parent);
    // Hint mode with the text of "search_lc" in `texts`, shown in grey from the start.
    static Textbox* search(BasePanel* parent, const Translations& texts);
    // Characters masked.
    static Textbox* password(BasePanel* parent);
    // No listener; hint mode with an empty hint.
    static Textbox* quiet(wxWindow* parent);
    // No listener; hint mode with the given hint; value and colour are the caller's.
    static Textbox* withHint(const wxString& hint, wxWindow* parent);
    // No listener, no hint; Enter makes a new line.
    static Textbox* multiLine(wxWindow* parent);

    // The value, or "" while the field shows its hint.
    wxString textWithoutHint() const;

    Base* listener() const { return listener_; }
    bool hintMode() const { return hintMode_; }
    const wxString& hint() const { return hint_; }

private:
    struct Variant {
        long style;
        Base* listener;
        bool hintMode;
        wxString hint;
        bool enterBound;
    };
    Textbox(wxWindow* parent, const Variant& variant);

    bool showsHint() const;
    void handleEnter(wxCommandEvent& event);
    void handleFocusGained(wxFocusEvent& event);
    void handleFocusLost(wxFocusEvent& event);

    Base* listener_; // not owned
    bool hintMode_;
    wxString hint_;
};
