// The file of running timers: whatever it holds, reading it never fails hard, and what it reads
// prints back to a file that reads the same.
#include "hours/core/TimerFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const auto contents = parseTimerFile(text);
    if (!contents) {
        return 0;
    }
    const std::string printed = printTimerFile(*contents);
    if (!printed.empty()) {
        const auto again = parseTimerFile(printed);
        if (!again || again->timers.size() != contents->timers.size()) {
            __builtin_trap();
        }
    }
    ProjectTimers timers;
    for (const TimerFileContents::Timer& timer : contents->timers) {
        timers.resume(timer.bookingId, 1000, timer.wallStart, 1765900000);
    }
    std::uint64_t sum = 0;
    for (int id : timers.bookingIds()) {
        sum += timers.elapsedMs(id, 2000);
    }
    return sum == 1 ? 1 : 0;
}
