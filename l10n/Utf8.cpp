/*
 * Counts characters by skipping continuation bytes (10xxxxxx). Each function reads the bytes once,
 * so a byte in an invalid sequence that is not a continuation byte counts as a character.
 */
#include "l10n/Utf8.h"

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

size_t utf8Length(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        if (!isContinuationByte(c)) {
            ++count;
        }
    }
    return count;
}

size_t utf8PrefixBytes(std::string_view text, size_t characters) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!isContinuationByte(text[i])) {
            // Stops at the lead byte after the wanted characters. For "aé" (61 C3 A9) and
            // characters 1, index 1 is reached with seen 1, so 1 is returned.
            if (seen == characters) {
                return i;
            }
            ++seen;
        }
    }
    return text.size();
}
