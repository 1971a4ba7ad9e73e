#pragma once
// The user's own choice of browser where the system has one beside the desktop's default: the
// BROWSER variable on Linux, as other programs of the desktop read it; none on Windows, where
// the shell's "open" (the toolkit's default browser) is the user's choice.
#include <string>

// True when that choice took `target` (an address or an absolute path); false leaves it to the
// desktop's default.
bool openWithUsersBrowser(const std::string& target);
