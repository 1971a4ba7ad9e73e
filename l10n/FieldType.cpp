#include "l10n/FieldType.h"

namespace {

// Lengths beyond this are clamped; it keeps length + decimals + 1 within an int.
constexpr long kMaxNumber = 1000000000;

// Reads a whole number as the C library's atoi does: blanks, then an optional sign, then digits,
// ignoring what follows. No digits give 0. The value is clamped to +-kMaxNumber.
long leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kMaxNumber) {
            value = kMaxNumber;
        }
    }
    return negative ? -value : value;
}

} // namespace

FieldType parseFieldType(std::string_view spec) {
    FieldType type;
    // The first "(" and the first ")" of the text, in that order.
    const size_t open = spec.find('(');
    const size_t close = spec.find(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        type.base = std::string(spec);
        return type;
    }
    type.base = std::string(spec.substr(0, open));

    const size_t comma = spec.find(',', open);
    long length = 0;
    if (comma < close) {
        length = leadingNumber(spec.substr(open + 1, comma - open - 1));
        type.hasDecimals = true;
        const long decimals = leadingNumber(spec.substr(comma + 1, close - comma - 1));
        // A negative count of decimals allows none.
        type.decimals = decimals < 0 ? 0 : static_cast<int>(decimals);
    } else {
        length = leadingNumber(spec.substr(open + 1, close - open - 1));
    }
    const size_t firstComma = spec.find(',');
    type.strayComma =
        firstComma != std::string_view::npos && !(open < firstComma && firstComma < close);

    // A length of 0 or one that is no number would wipe every value; it counts as no length.
    if (length >= 1) {
        type.hasLength = true;
        type.length = static_cast<int>(length);
    } else {
        type.hasDecimals = false;
        type.decimals = 0;
    }
    return type;
}
