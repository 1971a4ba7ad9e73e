#pragma once
// Where the freedesktop.org base-directory rules put a user's files. Every function reads the
// environment when it is called, so tests give the program a throw-away home by setting it.
#include <string>
#include <vector>

// $HOME, or the home folder of the user database when HOME is unset; empty when neither is known.
std::string homeFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else home + "/.config"; empty without a home.
std::string xdgConfigHome();

// $XDG_DATA_HOME when it is an absolute path, else home + "/.local/share"; empty without a home.
std::string xdgDataHome();

// The absolute entries of $XDG_CONFIG_DIRS in order; {"/etc/xdg"} when it names none.
std::vector<std::string> xdgConfigDirs();
