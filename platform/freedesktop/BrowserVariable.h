#pragma once
// The freedesktop form of platform/Browser.h: the BROWSER variable, as other programs of the
// desktop read it, turned into an argument vector for startDetachedProcess
// (platform/ChildProcess.h).
#include <string>
#include <vector>

// The command that opens `target` in the browser named by a BROWSER variable (a ":"-separated
// list of commands, of which the first non-empty one is used; a "%s" in it is replaced by the
// target, else the target is appended as its own argument). The command is split at blanks,
// never passed to a shell, and a program name without "/" is looked up on PATH. Empty when the
// variable names no command or its program is not found.
std::vector<std::string> browserCommand(const std::string& browserVariable,
                                        const std::string& target);

// The path of an executable program: `name` itself when it holds a "/", else the first match in
// the folders of `pathVariable` (":"-separated, as $PATH). Empty when there is none.
std::string programOnPath(const std::string& name, const std::string& pathVariable);
