#pragma once
// Whether the desktop program starts when the user logs on, and switching it, in the system's own
// form: the XDG autostart file on Linux (platform/Autostart.h), the value "Horalux Desktop" under
// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run on Windows, holding the
// program's full path in double quotes (an unquoted path with blanks could start another program;
// both forms are read).
#include <string>

// The product name: the autostart entry's name, and how the runner names the program.
extern const char* const kAutostartDisplayName;

// The desktop program's name inside the installation folder, without the system's suffix.
inline constexpr const char* kDesktopProgramFileName = "HoraluxDesktop";

// The file name of a program of the installation: `name` on Linux, `name` + ".exe" on Windows.
std::string programFileName(const std::string& name);

// Whether the system has a place for the entry at all (Linux: a config home is known).
bool startAtLogOnAvailable();
// Whether the entry is there and names a program.
bool startsAtLogOn();
// The program the entry starts (its quotes removed); empty when there is none.
std::string programStartedAtLogOn();
// Makes the entry start the program at its full path. False when it cannot be written.
bool startAtLogOn(const std::string& programPath);
// Removes the entry. True when it is gone afterwards (also when it was never there).
bool stopStartingAtLogOn();
