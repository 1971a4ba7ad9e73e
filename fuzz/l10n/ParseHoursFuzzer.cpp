// Any bytes as typed hours; the value must always be finite and print as two decimals. The
// same bytes read as a double check our "%g" against the C library's.
#include "l10n/Format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double hours = parseHours(text);
    if (!std::isfinite(hours)) {
        std::abort();
    }
    const std::string shown = hoursToText(hours);
    const size_t point = shown.find('.');
    if (point == std::string::npos || shown.size() != point + 3) {
        std::abort();
    }

    if (size >= sizeof(double)) {
        double value = 0;
        std::memcpy(&value, data, sizeof value);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%g", value);
        if (realToText(value) != expected) {
            std::abort();
        }
        (void)hoursToText(value);
    }
    return 0;
}
