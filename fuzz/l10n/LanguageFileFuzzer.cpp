// Any bytes as a language file: parse, sort into a table, look every key up again and fill in
// placeholders taken from the input itself.
#include "l10n/LanguageFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    auto entries = parseLanguageFile(content);
    for (const auto& entry : entries) {
        if (entry.key.find(' ') != std::string::npos || entry.key.find('\n') != std::string::npos) {
            std::abort();
        }
    }
    const auto parsed = entries;
    TranslationTable table;
    table.assign(std::move(entries));
    if (table.size() > parsed.size()) {
        std::abort();
    }
    for (const auto& entry : parsed) {
        const std::string* text = table.find(entry.key);
        if (text == nullptr) {
            std::abort();
        }
        // Placeholders from the input: the first two bytes' worth of the key, and "%s1".
        const Replacements pairs = {
            {"%s1", entry.key}, {entry.key.substr(0, 2), "%s1"}, {"%s2", *text}};
        (void)applyReplacements(*text, pairs);
    }
    return 0;
}
