/*
 * Parses a number with '.' as the decimal point whatever the process locale, through one C locale
 * made on first call and reused.
 */
#include "platform/CLocale.h"

#include <cstdlib>
#include <locale.h>
#include <stdlib.h>

double strtodInCLocale(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (cLocale == static_cast<locale_t>(0)) {
        return std::strtod(text.c_str(), nullptr);
    }
    return strtod_l(text.c_str(), nullptr, cLocale);
}
