// A week of the week cache: whatever the file holds, reading it never fails hard, and what it
// reads prints back to a file that reads the same.
#include "hours/core/WeekCache.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const auto week = parseCachedWeek(text);
    if (!week) {
        return 0;
    }
    const std::string printed = printCachedWeek(*week);
    if (printed.empty()) {
        __builtin_trap(); // a week that read has a date, user and server that print
    }
    const auto again = parseCachedWeek(printed);
    if (!again || printCachedWeek(*again) != printed) {
        __builtin_trap();
    }
    return 0;
}
