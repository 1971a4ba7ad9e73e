#pragma once
// The toolkit's key events in the keyboard's own terms (KeyCommands' KeyPress).
#include "hours/core/KeyCommands.h"

class wxKeyEvent;

KeyPress pressOf(const wxKeyEvent& event);
