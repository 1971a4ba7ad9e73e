#pragma once
// The user's own data folder of the program: $XDG_DATA_HOME/Horalux (default
// ~/.local/share/Horalux) on Linux, the roaming application-data folder + \Horalux on Windows.
// Only the path is built; whoever writes there creates the folder.
#include <functional>
#include <string>

// Told the translation key of the message to show when the folder cannot be found
// ("e_data_folder_not_retrieved"). The program passes one that shows the message box; an empty
// function reports nothing.
using FailureReporter = std::function<void(const std::string& messageKey)>;

// The folder without a trailing separator; empty (after telling `report`, on every call) when the
// environment names neither a data folder nor a home.
std::string dataFolder(const FailureReporter& report = {});

// dataFolder() for a given base folder (userDataHome(); empty when unknown).
std::string dataFolderBelow(const std::string& dataHome, const FailureReporter& report = {});
