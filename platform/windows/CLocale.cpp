#include "platform/CLocale.h"

#include <cstdlib>
#include <locale.h>
#include <stdlib.h>

double strtodInCLocale(const std::string& text) {
    static const _locale_t cLocale = _create_locale(LC_ALL, "C");
    if (cLocale == nullptr) {
        return std::strtod(text.c_str(), nullptr);
    }
    return _strtod_l(text.c_str(), nullptr, cLocale);
}
