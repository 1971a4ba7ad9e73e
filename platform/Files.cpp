/*
 * Names the FileReadResult values for logs, and for test output through PrintTo, such as "Missing
 * (1)".
 */
#include "platform/Files.h"

#include <ostream>

const char* fileReadResultName(FileReadResult value) {
    switch (value) {
    case FileReadResult::Ok:
        return "Ok";
    case FileReadResult::Missing:
        return "Missing";
    case FileReadResult::Failed:
        return "Failed";
    }
    // Reached only by a value cast from an integer outside the enumerators.
    return "?";
}

void PrintTo(FileReadResult value, std::ostream* out) {
    *out << fileReadResultName(value) << " (" << static_cast<int>(value) << ")";
}
