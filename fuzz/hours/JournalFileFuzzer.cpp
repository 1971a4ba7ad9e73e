// The journal of unsent work: whatever the file holds (frames or not), reading it never fails hard,
// what it reads prints back to the same bytes and reads again from its own frame, and the week
// and call-id questions asked of it stay defined.
#include "hours/core/Journal.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const auto contents = parseJournalFile(text);
    if (!contents) {
        return 0;
    }
    const std::string printed = printJournal(*contents);
    const auto again = parseJournal(printed);
    if (!again || printJournal(*again) != printed) {
        __builtin_trap();
    }
    const auto framed = parseJournalFile(journalFrame(printed));
    if (!framed || printJournal(*framed) != printed) {
        __builtin_trap();
    }
    std::size_t sum = contents->weeks().size() + contents->nextCallId();
    for (const JournalInput& input : contents->inputs) {
        sum += contents->holdsWeek(input.date) ? 1 : 0;
    }
    return sum == 0 ? 1 : 0;
}
