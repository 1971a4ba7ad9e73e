#pragma once
// The folders the system gives the program, and paths built in them, in the system's own form.
// Paths are UTF-8 on every system.
#include <string>

// The folder under which the program keeps the user's own files: $XDG_DATA_HOME (or
// ~/.local/share) on Linux, the roaming application-data folder on Windows. Empty when the system
// cannot tell it.
std::string userDataHome();

// The system's folder for temporary files: $TMPDIR or "/tmp" on Linux, GetTempPathW on Windows.
std::string temporaryFolder();

// The working directory; empty when it cannot be told.
std::string currentFolder();

// The path of a file in a folder: the folder, the system's separator unless the folder already
// ends with one, the name. A name that is an absolute path stands on its own.
std::string pathInFolder(const std::string& folder, const std::string& name);
