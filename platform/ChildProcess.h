#pragma once
// Starting another program as a child process: an argument vector handed to exec directly, never
// a command line for a shell, so no character of a path or an argument can change what runs.
#include <iosfwd>
#include <string>
#include <vector>

enum class ChildStartResult : int {
    Started = 0,    // the program runs (exec succeeded)
    NoProgram = 1,  // the argument vector is empty
    ExecFailed = 2, // the program could not be executed (missing, not executable, ...)
    ForkFailed = 3, // no process could be made
};
// A short English description of the result, for logs and test messages; "?" for a value outside
// the list.
const char* childStartResultName(ChildStartResult result);
// What GoogleTest prints for a value: its description and number.
void PrintTo(ChildStartResult value, std::ostream* out);

// Runs arguments[0] (a path; it is not searched on PATH) with the arguments, detached: the
// program is not waited for and never becomes a zombie of ours, and it lives on when we end.
// It inherits the environment and the working directory but none of our open descriptors except
// standard input, output and error. Returns once the program has been executed or has failed to.
ChildStartResult startDetachedProcess(const std::vector<std::string>& arguments);
