#pragma once
// The user's own data folder of the program: $XDG_DATA_HOME/Horalux (default
// ~/.local/share/Horalux). Only the path is built; whoever writes there creates the folder.
#include <functional>
#include <string>

// Told the translation key of the message to show when the folder cannot be found
// ("e_data_folder_not_retrieved"). The UI sets one that shows the message box.
using FailureReporter = std::function<void(const std::string& messageKey)>;

// Replaces the reporter; an empty function reports nothing (the default).
void setDataFolderFailureReporter(FailureReporter reporter);

// The folder without a trailing "/"; empty (after telling the reporter, on every call) when the
// environment names neither a data folder nor a home.
std::string dataFolder();

// dataFolder() for a given base folder (the XDG data folder; empty when unknown).
std::string dataFolderBelow(const std::string& dataHome);
