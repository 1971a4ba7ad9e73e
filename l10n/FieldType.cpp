#include "l10n/FieldType.h"

namespace {

// Lengths beyond this are clamped; it keeps length + decimals + 1 within an int.
constexpr long kMaxNumber = 1000000000;

// Reads a whole number from the start of `text` after optional blanks, ignoring what follows
// the digits. Returns -1 when there are no digits.
long leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i == text.size() || text[i] < '0' || text[i] > '9') {
        return -1;
    }
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kMaxNumber) {
            value = kMaxNumber;
        }
    }
    return value;
}

} // namespace

FieldType parseFieldType(std::string_view spec) {
    FieldType type;
    const size_t open = spec.find('(');
    const size_t close = open == std::string_view::npos ? open : spec.find(')', open);
    if (close == std::string_view::npos) {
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
