#pragma once
// Comparing the dotted version of an offered release with the program's own: part by part, each
// part a decimal number, a missing part counting as 0 (1.2 equals 1.2.0.0, and 1.10 is newer than
// 1.9).
#include <optional>
#include <string>

// -1, 0 or 1 as a is older than, equal to or newer than b; none when either is not a version:
// empty, or anything but decimal numbers separated by single dots (blanks around it allowed).
std::optional<int> compareVersions(const std::string& a, const std::string& b);

// True only when `offered` is a version strictly newer than `own`; an equal version, or a text
// that is not a version, is not newer.
bool isNewerVersion(const std::string& offered, const std::string& own);
// Against the program's own productVersion().
bool isNewerVersion(const std::string& offered);
