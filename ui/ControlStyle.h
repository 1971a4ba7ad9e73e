#pragma once
// Style sheets for single native controls: GTK 3 draws controls from the desktop theme's CSS, and
// a few of ours need rules of their own (sizes that fit 20-pixel rows, colours that match the
// panels). The GTK calls are looked up in the running process, so the build needs no GTK headers.
class wxWindow;

// Adds the CSS rules to the control's own widget and every widget inside it (the button and text
// of a choice list, the label of a check box), above the theme. Does nothing where the toolkit is
// not GTK 3 or the control has no native widget yet.
void styleControl(wxWindow* control, const char* css);
