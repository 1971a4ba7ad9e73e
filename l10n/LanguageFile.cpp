/*
 * Turns the bytes of a language list or a language file into codes or entries, one line at a time
 * through forEachLine. parseLanguageFile keeps a pending entry and a flag across calls of its line
 * callback, so a text ending in a backslash gathers the lines that follow until one lacks it.
 * TranslationTable::assign sorts and deduplicates the entries once; find relies on that order for
 * its binary search.
 */
#include "l10n/LanguageFile.h"

#include <algorithm>

namespace {

// Only "//" at the very start counts, so a line indented before "//" is read as content.
bool isComment(std::string_view line) {
    return line.size() >= 2 && line[0] == '/' && line[1] == '/';
}

bool endsWithBackslash(std::string_view line) {
    return !line.empty() && line.back() == '\\';
}

} // namespace

std::vector<std::string> parseLanguageList(std::string_view content) {
    std::vector<std::string> codes;
    forEachLine(content, [&](std::string_view line) {
        if (!line.empty() && !isComment(line)) {
            codes.emplace_back(line);
        }
    });
    return codes;
}

std::vector<TranslationEntry> parseLanguageFile(std::string_view content) {
    std::vector<TranslationEntry> entries;
    // While continued is true, pending holds the key and the text so far; if the file ends first,
    // it is never pushed.
    bool continued = false;
    TranslationEntry pending;

    forEachLine(content, [&](std::string_view line) {
        // Empty lines and comments never end a continued text; they are simply skipped.
        if (line.empty() || isComment(line)) {
            return;
        }
        if (continued) {
            // A continuation line is taken whole: leading blanks belong to the text.
            if (endsWithBackslash(line)) {
                pending.text.append(line.substr(0, line.size() - 1));
                pending.text += '\n';
            } else {
                pending.text.append(line);
                entries.push_back(std::move(pending));
                pending = TranslationEntry();
                continued = false;
            }
            return;
        }

        // The key runs to the first blank: "title = Hello" gives blank 5, equals 6, start 8 and
        // the text "Hello".
        const size_t blank = line.find(' ');
        const size_t equals = line.find('=');
        if (blank == std::string_view::npos || equals == std::string_view::npos) {
            return;
        }
        // The text starts two characters after the first "=": "key = text".
        const size_t start = equals + 2;
        TranslationEntry entry{std::string(line.substr(0, blank)), std::string()};
        if (endsWithBackslash(line)) {
            const size_t backslash = line.size() - 1;
            // For "k = \" start and the backslash are both at 4, so this line adds only the line
            // break.
            if (start < backslash) {
                entry.text.assign(line.substr(start, backslash - start));
            }
            entry.text += '\n';
            pending = std::move(entry);
            continued = true;
            return;
        }
        // A line such as "k =" ends before start, so its text stays empty instead of reading past
        // the end.
        if (start < line.size()) {
            entry.text.assign(line.substr(start));
        }
        entries.push_back(std::move(entry));
    });
    return entries;
}

void TranslationTable::assign(std::vector<TranslationEntry> entries) {
    // std::string compares its bytes as unsigned values, which is the order lookups rely on.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const TranslationEntry& a, const TranslationEntry& b) { return a.key < b.key; });
    // Keep the last of equal keys: walk backwards and drop every earlier duplicate.
    std::vector<TranslationEntry> unique;
    unique.reserve(entries.size());
    // The stable sort keeps equal keys in file order, so the backward walk meets the last one
    // first; the reverse below restores ascending order.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (unique.empty() || unique.back().key != it->key) {
            unique.push_back(std::move(*it));
        }
    }
    std::reverse(unique.begin(), unique.end());
    entries_ = std::move(unique);
}

const std::string* TranslationTable::find(std::string_view key) const {
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const TranslationEntry& entry, std::string_view k) {
                                         return std::string_view(entry.key) < k;
                                     });
    if (it == entries_.end() || it->key != key) {
        return nullptr;
    }
    return &it->text;
}

std::string applyReplacements(std::string text, const Replacements& replacements) {
    for (const auto& [placeholder, value] : replacements) {
        if (placeholder.empty()) {
            continue;
        }
        size_t pos = text.find(placeholder);
        while (pos != std::string::npos) {
            text.replace(pos, placeholder.size(), value);
            // The search resumes after the inserted value, so a value holding its own placeholder,
            // such as "%s1" to "[%s1]", cannot loop.
            pos = text.find(placeholder, pos + value.size());
        }
    }
    return text;
}
