// Any bytes as a field type (up to the first line feed) and a value (the rest). The result
// must be idempotent and, for "int", digits only and within the length.
#include "l10n/Format.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\n');
    const std::string spec = input.substr(0, split);
    const std::string value = split == std::string::npos ? std::string() : input.substr(split + 1);

    const std::string normal = normaliseFieldValue(spec, value);
    if (normaliseFieldValue(spec, normal) != normal || normal.size() > value.size()) {
        std::abort();
    }
    int length = -1;
    const bool limited = fieldInputLength(spec, length);
    if (limited && length < 1) {
        std::abort();
    }
    if (limited && spec.rfind("int(", 0) == 0) {
        if (normal.size() > static_cast<size_t>(length) ||
            normal.find_first_not_of("0123456789") != std::string::npos) {
            std::abort();
        }
    }
    (void)elideByEstimate(value, static_cast<int>(size) * 3 - 200);
    (void)toLowerText(value);
    return 0;
}
