#pragma once
// What the program is: its name and version, read from the program file's version resource where
// program files carry one (Windows), else recorded at build time.
#include <string>

// The version text as the build records it, with commas and blanks ("1, 1, 0, 0").
extern const char* const kProductVersionResource;
extern const char* const kProductName;

// Dotted version, "1.1.0.0"; "0.0.0" when no version is recorded.
std::string productVersion();
// Turns "1, 1, 0, 0" into "1.1.0.0": every "," becomes "." and every blank is removed.
std::string versionFromResourceText(const std::string& resourceText);
// "Horalux Desktop 1.1.0.0"; only the name when no name is recorded. Sent as the User-Agent.
std::string productNameAndVersion();
