#pragma once
// Starting other programs without a shell: an argument vector, run detached so that the caller
// never waits for it and never leaves a zombie behind. Also the user's own choice of browser.
#include <string>
#include <vector>

// Starts argv[0] (looked up on PATH when it has no "/") with the given arguments, detached from
// this process. False when argv is empty or the program could not be started.
bool startDetached(const std::vector<std::string>& argv);

// The command that opens `target` in the browser named by a BROWSER variable (a ":"-separated
// list of commands, of which the first non-empty one is used; a "%s" in it is replaced by the
// target, else the target is appended as its own argument). The command is split at blanks,
// never passed to a shell. Empty when the variable names no command.
std::vector<std::string> browserCommand(const std::string& browserVariable,
                                        const std::string& target);
