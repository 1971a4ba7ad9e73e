/*
 * Holds the codes read by loadLanguageList and the table of the language chosen by selectLanguage,
 * which translate looks keys up in. selectLanguage needs the list loaded first, or it returns
 * NoLanguages; an unlisted or unreadable language falls back to the first listed code.
 */
#include "l10n/Translations.h"

#include "platform/Files.h"

#include <ostream>

namespace {

// The whole file; false when it cannot be read (missing, a folder, no access).
bool readFile(const std::string& path, std::string& content) {
    return readWholeFile(path, content) == FileReadResult::Ok;
}

std::string languageFilePath(const std::string& code) {
    return kLanguageFolder + code + ".lng";
}

} // namespace

bool Translations::loadLanguageList(const std::string& path) {
    std::string content;
    if (!readFile(path, content)) {
        return false;
    }
    // Codes are appended, so a second list adds to the first, duplicates included.
    for (std::string& code : parseLanguageList(content)) {
        languages_.push_back(std::move(code));
    }
    return true;
}

LanguageResult Translations::selectLanguage(const std::string& code) {
    if (languages_.empty()) {
        return LanguageResult::NoLanguages;
    }
    bool found = false;
    for (const std::string& listed : languages_) {
        if (listed == code) {
            found = true;
            break;
        }
    }
    currentLanguage_ = found ? code : languages_.front();
    // Cleared before any read, so when no file opens the table stays empty and every key comes
    // back as its "$(key)" marker.
    table_.clear();

    std::string content;
    bool opened = readFile(languageFilePath(currentLanguage_), content);
    // Only a listed code gets this second try; an unlisted one has already been replaced by the
    // first code.
    if (!opened && found) {
        found = false;
        currentLanguage_ = languages_.front();
        opened = readFile(languageFilePath(currentLanguage_), content);
    }
    if (!opened) {
        return LanguageResult::DefaultUsed;
    }
    table_.assign(parseLanguageFile(content));
    return found ? LanguageResult::Selected : LanguageResult::DefaultUsed;
}

std::string Translations::translate(const std::string& key) const {
    const std::string* text = table_.find(key);
    // A missing key shows as "$(" key ")", which keeps untranslated texts visible.
    return text ? *text : "$(" + key + ")";
}

std::string Translations::translate(const std::string& key,
                                    const Replacements& replacements) const {
    const std::string* text = table_.find(key);
    return text ? applyReplacements(*text, replacements) : "$(" + key + ")";
}

std::string Translations::translate(const std::string& key, const std::string& s1) const {
    return translate(key, Replacements{{"%s1", s1}});
}

std::string Translations::translate(const std::string& key, const std::string& s1,
                                    const std::string& s2) const {
    // The pairs apply in order, so a "%s2" inside s1 is itself replaced by s2.
    return translate(key, Replacements{{"%s1", s1}, {"%s2", s2}});
}

const char* languageResultName(LanguageResult value) {
    switch (value) {
    case LanguageResult::Selected:
        return "Selected";
    case LanguageResult::NoLanguages:
        return "NoLanguages";
    case LanguageResult::DefaultUsed:
        return "DefaultUsed";
    }
    // Reached only for a value outside the three enumerators, such as one cast from an int.
    return "?";
}

void PrintTo(LanguageResult value, std::ostream* out) {
    *out << languageResultName(value) << " (" << static_cast<int>(value) << ")";
}
