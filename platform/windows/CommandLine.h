#pragma once
// The command line of a Windows process: one string that the started program splits back into its
// arguments by the rules of CommandLineToArgvW (and the C runtime).
#include <string>
#include <vector>

// The arguments written so that those rules give them back unchanged: an argument with a blank,
// a tab or a double quote (or an empty one) goes in double quotes, a quote inside is escaped by a
// backslash, and backslashes before a quote or the closing quote are doubled.
std::string commandLineOf(const std::vector<std::string>& arguments);
