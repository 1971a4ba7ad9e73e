/*
 * Converts text to a double as strtod does in the C locale, whatever locale the process has set.
 * Hexadecimal text goes through std::from_chars; everything else goes through _strtod_l with a C
 * locale that is created once and reused.
 */
#include "platform/CLocale.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>

namespace {

// The system's C library (msvcrt) reads no hexadecimal form; that one is read here.
bool readHexadecimal(const std::string& text, double& value) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
        ++at;
    }
    // Only "0x" or "0X" after optional blanks and one sign takes this path; all other text falls
    // back to the locale-bound reader.
    if (text.compare(at, 2, "0x") != 0 && text.compare(at, 2, "0X") != 0) {
        return false;
    }
    const char* first = text.data() + at + 2;
    const auto [end, error] =
        std::from_chars(first, text.data() + text.size(), value, std::chars_format::hex);
    if (end == first) {
        value = 0; // "0x" alone: the 0 before the x
    } else if (error == std::errc::result_out_of_range) {
        // Out of range becomes infinity, like strtod's HUGE_VAL. The sign is applied afterwards,
        // so "-0x1p99999" gives minus infinity.
        value = HUGE_VAL;
    }
    value = negative ? -value : value;
    return true;
}

} // namespace

double strtodInCLocale(const std::string& text) {
    double hexadecimal = 0;
    if (readHexadecimal(text, hexadecimal)) {
        return hexadecimal;
    }
    static const _locale_t cLocale = _create_locale(LC_ALL, "C");
    // If the C locale could not be created, plain strtod is used, which reads by the current
    // locale.
    if (cLocale == nullptr) {
        return std::strtod(text.c_str(), nullptr);
    }
    return _strtod_l(text.c_str(), nullptr, cLocale);
}
