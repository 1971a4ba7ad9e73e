#pragma once
// Native choice lists that fit the panel's 20-pixel rows. The GTK theme gives a choice list's
// button a minimum height and padding that a 20-pixel list cannot hold, so its text would be cut
// off; this drops them for the one list, as ui/Button does for buttons.
class wxChoice;

// Removes the theme's minimum height and vertical padding from the list's inner parts. Does
// nothing where the toolkit is not GTK 3.
void makeChoiceCompact(wxChoice* choice);
