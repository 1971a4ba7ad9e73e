/*
 * Turns a ChildStartResult into a short text for logs and GoogleTest messages.
 */
#include "platform/ChildProcess.h"

#include <ostream>

const char* childStartResultName(ChildStartResult result) {
    switch (result) {
    case ChildStartResult::Started:
        return "started";
    case ChildStartResult::NoProgram:
        return "no program";
    case ChildStartResult::ExecFailed:
        return "exec failed";
    case ChildStartResult::ForkFailed:
        return "fork failed";
    }
    // The switch covers every enumerator without a default, so only a value cast from another
    // integer reaches this.
    return "?";
}

// Prints, for example, "exec failed (2)".
void PrintTo(ChildStartResult value, std::ostream* out) {
    *out << childStartResultName(value) << " (" << static_cast<int>(value) << ")";
}
