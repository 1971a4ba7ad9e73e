#pragma once
// The program's listener interface. Controls (Button, Checkbox, Textbox) report what the user
// did to a Base instead of raising toolkit events, so an owner tells its controls apart by the
// id that comes with each call. Every operation does nothing unless overridden.
class Base {
public:
    virtual ~Base() = default;

    // A Button was clicked (id chosen by its creator), or a panel raised it for a drawn area.
    virtual void buttonClicked(int id) { (void)id; }
    // A Checkbox was clicked; always 10006, the listener reads the state from the control.
    virtual void checkboxClicked(int id) { (void)id; }
    // Part of the interface, raised by no control.
    virtual void refreshRequested(int id) { (void)id; }
    // Enter in a Textbox; the id is the toolkit id of the text field.
    virtual void enterPressed(int id) { (void)id; }
    // A Textbox lost the keyboard focus; the id is the toolkit id of the text field.
    virtual void textFocusLost(int id) { (void)id; }
};
