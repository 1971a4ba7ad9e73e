#pragma once
// Where the Settings panel finds HoraluxRunner, the program that switches the automatic start,
// and how it starts it: from the installation folder, as a child process without a shell.
#include "platform/ChildProcess.h"

#include <string>

// Without the system's suffix (".exe" on Windows).
inline constexpr const char* kRunnerFileName = "HoraluxRunner";

// HoraluxRunner in the installation folder: the machine-wide "path", or the working directory
// (which start-up makes the installation folder) when the installation names none.
std::string runnerProgramPath();

// Starts the runner without arguments and does not wait for it.
ChildStartResult startRunnerProgram();
