#pragma once
// The two language file formats: the list of language codes ("languages.lns") and the
// key/text file of one language (code + ".lng"). Parsing works on the bytes of a whole file;
// reading the file is the caller's business, so the parsers take any input without I/O.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TranslationEntry {
    std::string key;
    std::string text;
};

// Ordered (placeholder, value) pairs, applied one after the other.
using Replacements = std::vector<std::pair<std::string, std::string>>;

// Calls `onLine` for every line of `content`. A line ends at a line feed; a carriage return
// directly before it is dropped. A last line without a line feed still counts.
template <typename OnLine> void forEachLine(std::string_view content, OnLine&& onLine) {
    while (!content.empty()) {
        const size_t end = content.find('\n');
        std::string_view line = content.substr(0, end);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        onLine(line);
        if (end == std::string_view::npos) {
            break;
        }
        content.remove_prefix(end + 1);
    }
}

// The language codes of a language list, in file order. Empty lines and "//" comments are
// skipped; every other line is a code as it stands (no trimming).
std::vector<std::string> parseLanguageList(std::string_view content);

// The entries of a language file in file order, continued texts joined with "\n". A continued
// text still open at the end of the file is dropped; malformed lines are skipped.
std::vector<TranslationEntry> parseLanguageFile(std::string_view content);

// The texts of one language, sorted by key for binary search (bytes compared unsigned).
class TranslationTable {
public:
    // Replaces the table by `entries`. When a key occurs more than once, the last one wins,
    // so a line added at the end of a file overrides an earlier one.
    void assign(std::vector<TranslationEntry> entries);
    void clear() { entries_.clear(); }
    // The text of `key`, or null when the table has no such key.
    const std::string* find(std::string_view key) const;
    size_t size() const { return entries_.size(); }
    const std::vector<TranslationEntry>& entries() const { return entries_; }

private:
    std::vector<TranslationEntry> entries_;
};

// Every occurrence of each placeholder in `text` is replaced by its value, pair by pair.
// Text inserted for a placeholder is not searched again for that same placeholder, but a later
// pair does see it. An empty placeholder matches nothing.
std::string applyReplacements(std::string text, const Replacements& replacements);
