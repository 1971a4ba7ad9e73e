#pragma once
// The texts of the current language. Start-up loads the language list and selects the
// configured language into the program's one Translations, which the program context holds;
// every window is given it and looks its texts up by key with translate().
// Files are found relative to the working directory, which start-up makes the installation
// folder. GUI thread only.
#include "l10n/LanguageFile.h"

#include <iosfwd>
#include <string>
#include <vector>

inline constexpr const char* kLanguageFolder = "Data/Language/";
inline constexpr const char* kLanguageListPath = "Data/Language/languages.lns";

// The result of Translations::selectLanguage.
enum class LanguageResult : int {
    Selected = 0,    // the code is in the list and its file was read
    NoLanguages = 1, // the list is empty; nothing changed
    DefaultUsed = 2, // unknown code or unreadable file: the first code was used
};
// The value's name ("Selected"), for logs and test messages; "?" for a value outside the list.
const char* languageResultName(LanguageResult value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(LanguageResult value, std::ostream* out);

class Translations {
public:
    Translations() = default;

    // Appends the codes of the list file at `path` (the list is not cleared first).
    // False when the file cannot be read.
    bool loadLanguageList(const std::string& path);

    // Makes `code` the current language and reads its file. Falls back to the first code of
    // the list when `code` is not listed or its file cannot be read; if that file cannot be
    // read either, the table stays empty. Selecting the current code again reloads its file.
    LanguageResult selectLanguage(const std::string& code);

    // The text of `key`, or "$(" + key + ")" when the current table has no such key.
    std::string translate(const std::string& key) const;
    // As above, with the placeholders replaced; a missing key gets no replacements.
    std::string translate(const std::string& key, const Replacements& replacements) const;
    // As above: s1 and s2 replace "%s1" and "%s2", in that order.
    std::string translate(const std::string& key, const std::string& s1) const;
    std::string translate(const std::string& key, const std::string& s1,
                          const std::string& s2) const;

    std::vector<std::string> languages() const { return languages_; }
    std::string currentLanguage() const { return currentLanguage_; }

private:
    std::string currentLanguage_;
    std::vector<std::string> languages_;
    TranslationTable table_;
};
