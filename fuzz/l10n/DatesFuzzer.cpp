// Any broken-down record and any time: week numbers stay within 1 to 53 and nothing overflows.
#include "l10n/Format.h"
#include "l10n/Translations.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    int fields[4] = {};
    std::int64_t time = 0;
    // Inputs shorter than four ints plus one 64-bit time are skipped, and any bytes beyond that
    // are ignored.
    if (size < sizeof fields + sizeof time) {
        return 0;
    }
    std::memcpy(fields, data, sizeof fields);
    std::memcpy(&time, data + sizeof fields, sizeof time);

    // Only year, month, day and weekday are set, so any int, including negatives and out-of-range
    // months, reaches weekNumber.
    std::tm date{};
    date.tm_year = fields[0];
    date.tm_mon = fields[1];
    date.tm_mday = fields[2];
    date.tm_wday = fields[3];
    const int week = std::atoi(weekNumber(date).c_str());
    if (week < 1 || week > 53) {
        std::abort();
    }
    (void)formatDate(date, "-");
    // Static, so the empty translation set is built only once across runs.
    static const Translations noLanguage;
    (void)formatDayText(noLanguage, date);
    (void)dateFieldText(fields[0], fields[1] & 1);
    (void)isLeapYear(fields[0]);
    (void)weekStartSeconds(time);
    (void)localDate(time);
    return 0;
}
