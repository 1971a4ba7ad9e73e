#pragma once
// What the Windows tests share: running a program of the system and reading what it printed.
#include <string>

// Runs the command line (a program of the Windows or Wine system, such as reg.exe) and returns
// its standard output; sets `exitCode`.
std::string runAndRead(const std::string& commandLine, unsigned long& exitCode);
