#pragma once
// Dates as the tests' clocks give them: a day's local noon, away from any change of the clocks.

#include <cstdint>
#include <ctime>

inline std::int64_t localNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}
