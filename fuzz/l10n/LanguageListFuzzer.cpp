// Any bytes as a language list: every code is one whole line, never empty, never a comment.
#include "l10n/LanguageFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    size_t lines = 1;
    for (char c : content) {
        lines += c == '\n';
    }
    const auto codes = parseLanguageList(content);
    if (codes.size() > lines) {
        std::abort();
    }
    for (const auto& code : codes) {
        if (code.empty() || code.find('\n') != std::string::npos || code.rfind("//", 0) == 0) {
            std::abort();
        }
    }
    return 0;
}
