#pragma once
// The automatic start of the desktop program at log-on: the XDG autostart entry
// $XDG_CONFIG_HOME/autostart/horalux-desktop.desktop. An entry whose [Desktop Entry] group holds a
// non-empty Exec line means on. The Exec line names the program as the Desktop Entry rules
// want it: quoted when the path holds blanks or reserved characters, with the escapes those
// rules ask for, so that any installation folder still starts.
#include <string>
#include <vector>

// The entry's file; empty when the environment names no home.
std::string autostartFilePath();

// Whether automatic start is on: the entry exists and its [Desktop Entry] group has a non-empty
// Exec value.
bool autostartEnabled();
// The entry's Exec value as it stands in the file; false (exec untouched) when there is no entry
// or no Exec line in it.
bool readAutostartExec(std::string& exec);

// Writes the entry (Type, Name "Horalux Desktop", Exec) starting `programPath`, making the
// autostart folder when missing; the file is replaced atomically. False when it cannot be written.
bool writeAutostartEntry(const std::string& programPath);
// Removes the entry. True when no entry exists afterwards.
bool removeAutostartEntry();

// The Exec value that starts `programPath` with no arguments: the path quoted when it holds a
// reserved character, backslash, double quote, back quote and dollar escaped inside the quotes,
// "%" doubled, and then the general escapes of a desktop-file string (\\, \n, \t, \r).
std::string desktopExecValue(const std::string& programPath);
// The arguments an Exec value stands for, as a desktop that starts it reads them (string escapes,
// then quoting, then "%%"); false when the value is malformed (an open quote, a reserved
// character outside quotes, a field code).
bool desktopExecArguments(const std::string& exec, std::vector<std::string>& arguments);
