/*
 * Reads the test build's settings from environment variables, each left at its default when unset
 * or invalid, and appends notices to a tab-separated log.
 */
#include "app/TestHooks.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

std::time_t parseLocalMoment(const std::string& text) {
    std::tm local{};
    char rest = 0;
    // Exactly 19 characters in the 4+1+2+1+2+1+2+1+2+1+2 layout; a seventh conversion means text
    // followed the seconds, and the input is refused.
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &rest) != 6) {
        return -1;
    }
    if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 ||
        local.tm_hour > 23 || local.tm_min > 59 || local.tm_sec > 59) {
        return -1;
    }
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // The value -1 lets mktime decide whether daylight saving applies.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TestHooks readTestHooks(std::time_t now) {
    TestHooks hooks;
    const std::time_t start = parseLocalMoment(variable("HORALUX_TEST_NOW"));
    if (start >= 0) {
        // If the given moment is 3600 seconds after now, the offset is 3600.
        hooks.clockOffset = start - now;
    }
    const std::string divisor = variable("HORALUX_TEST_DELAY_DIVISOR");
    char* end = nullptr;
    const long value = std::strtol(divisor.c_str(), &end, 10);
    // The whole value must be a number from 1 to 100000: "250" gives 250, while "250ms" or "0"
    // keeps the default.
    if (!divisor.empty() && *end == '\0' && value >= 1 && value <= 100000) {
        hooks.delayDivisor = static_cast<int>(value);
    }
    hooks.noticeLog = variable("HORALUX_TEST_NOTICE_LOG");
    return hooks;
}

void appendNoticeLine(const std::string& file, const std::string& title, const std::string& message,
                      const std::string& goUrl) {
    // Binary mode writes each '\n' as is; tabs and line breaks inside a field become spaces, so
    // each notice stays one line of three tab-separated fields.
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << oneLine(title) << '\t' << oneLine(message) << '\t' << oneLine(goUrl) << '\n';
}
