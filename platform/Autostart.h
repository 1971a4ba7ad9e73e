#pragma once
// The automatic start at log-on: the XDG autostart file
// $XDG_CONFIG_HOME/autostart/horalux-desktop.desktop, present with a non-empty Exec line when the
// desktop program starts at log-on. The Settings panel reads it; HoraluxRunner writes and removes
// it. Also the Exec-line quoting of the Desktop Entry format, so that a program path with spaces or
// reserved characters still starts.
#include "platform/Folders.h"
#include "platform/StartAtLogOn.h"

#include <string>
#include <vector>

// File name of the autostart entry inside the autostart folder.
inline constexpr const char* kAutostartFileName = "horalux-desktop.desktop";

// $XDG_CONFIG_HOME/autostart/horalux-desktop.desktop; empty when there is no config home.
std::string autostartFilePath();

// One argument as the Exec key wants it: unchanged when it holds no reserved character, else in
// double quotes with ", `, $ and \ escaped by a backslash; an empty argument is "". A literal "%"
// is written "%%" (a single "%" starts a field code). The result still has to pass
// escapeDesktopString before it goes into the file.
std::string quoteExecArgument(const std::string& argument);

// The escapes of a desktop-file string value: "\" as "\\", line feed "\n", tab "\t", carriage
// return "\r", and a leading space as "\s".
std::string escapeDesktopString(const std::string& text);

// The text of an Exec= value (as written after "=") that starts the argument vector.
std::string execLineValue(const std::vector<std::string>& arguments);

// Splits an Exec= value (as written after "=") back into its argument vector: string escapes
// undone, double-quoted parts unquoted, "%%" read as "%" and field codes ("%f", "%U", ...)
// dropped, as are arguments that were a field code alone. False (and arguments untouched) when a
// quote is not closed.
bool parseExecLine(const std::string& value, std::vector<std::string>& arguments);

// The Exec= value of the [Desktop Entry] group of a desktop file's text, as written (leading
// blanks after "=" dropped); empty when the group or the key is missing. Localised keys such as
// "Exec[nl]" and other groups do not count.
std::string desktopEntryExecValue(const std::string& fileText);

// Whether the automatic start is on: the autostart file exists, is readable and has a non-empty
// Exec= value. Missing or unreadable: off.
bool autostartIsOn(const std::string& autostartFile);

// The whole text of the autostart file that starts the given program.
std::string autostartFileText(const std::string& programPath);

// Writes the autostart file for the program (folders made as needed, the file replaced
// atomically). False when it cannot be written.
bool writeAutostartFile(const std::string& autostartFile, const std::string& programPath);

// Removes the autostart file. True when it is gone afterwards (also when it was never there).
bool removeAutostartFile(const std::string& autostartFile);
