/*
 * Compares dotted version strings. splitVersion trims blanks and cuts the text at dots into
 * digit-only parts without leading zeros. compareNumbers orders two such parts by length and then
 * digit by digit. compareVersions walks both lists, filling the shorter one with empty parts.
 */
#include "update/Version.h"

#include "foundation/ProductInfo.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The parts as digit strings without leading zeros ("" for zero), or none for a text that is not
// a version. Parts are kept as text so that any number of digits compares correctly.
std::optional<std::vector<std::string_view>> splitVersion(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('.', start);
        std::string_view part = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty part rejects 1..2, .1 and 1. alike; a trailing dot leaves an empty last part.
        if (part.empty()) {
            return std::nullopt;
        }
        for (char c : part) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
        }
        // Leading zeros are dropped so that digit count alone orders numbers: 007 becomes 7, and 0
        // becomes the empty part.
        while (!part.empty() && part.front() == '0') {
            part.remove_prefix(1);
        }
        parts.push_back(part);
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

int compareNumbers(std::string_view a, std::string_view b) {
    // Without leading zeros the longer digit string is the larger number: 10 against 9 is two
    // digits against one, so 1.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

std::optional<int> compareVersions(const std::string& a, const std::string& b) {
    auto left = splitVersion(a);
    auto right = splitVersion(b);
    if (!left || !right) {
        return std::nullopt;
    }
    const std::size_t count = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < count; ++i) {
        // A missing part is the empty string, the same as a 0 part, so 1.2 against 1.2.0 compares
        // equal.
        std::string_view x = i < left->size() ? (*left)[i] : std::string_view();
        std::string_view y = i < right->size() ? (*right)[i] : std::string_view();
        if (int order = compareNumbers(x, y); order != 0) {
            return order;
        }
    }
    return 0;
}

bool isNewerVersion(const std::string& offered, const std::string& own) {
    // A text that is not a version gives none, which never equals 1.
    return compareVersions(offered, own) == 1;
}

bool isNewerVersion(const std::string& offered) {
    return isNewerVersion(offered, productVersion());
}
