// The language files shipped in Data/Language/ must give a text for every key the program asks
// for: the fixed list below, plus every key found in the sources as a string literal passed
// straight to translate.
#include "l10n/LanguageFile.h"
#include "l10n/Translations.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every key the program is known to use; the names of days and months are built from numbers
// ("weekday_" + n), so no scan can find them.
// clang-format off
const std::vector<std::string> kProgramKeys = {
    "e_data_folder_not_retrieved",
    "weekday_1", "weekday_2", "weekday_3", "weekday_4", "weekday_5", "weekday_6", "weekday_7",
    "month_1", "month_2", "month_3", "month_4", "month_5", "month_6", "month_7", "month_8",
    "month_9", "month_10", "month_11", "month_12",
    "search_lc",
    "ti_open_horalux", "ti_open_website", "ti_settings", "ti_help", "ti_exit",
    "hw_hourwriting", "hw_no_hours_written",
    "save", "open_website", "week", "total", "week_lc", "approved_lc", "disapproved_lc",
    "submitted_lc", "submit_lc",
    "tab_recent", "tab_all", "tab_results", "no_results", "rt_recent_project",
    "rt_recent_projects", "rt_total_project", "rt_total_projects", "rt_project_found",
    "rt_projects_found", "n_no_projects_found",
    "w_active_timer", "w_active_timers",
    "saved", "add", "cancel", "confirm", "q_submit_week_sure", "multiple_warnings",
    "e_connection_failed", "e_invalid_credentials", "e_invalid_ssl_certificate",
    "e_unknown_error",
    "apply", "ok", "st_server", "st_server_desc", "st_user", "st_password", "st_language",
    "st_autostart", "st_automatic_updates", "st_check_updates", "st_no_new_update",
    "st_popup_weekoverview", "st_popup_weekoverview_desc", "st_popup_hoursubmitting",
    "st_popup_hoursubmitting_desc", "st_popup_hoursubmitting_time", "st_enter_server_url",
    "st_enter_username_password", "st_settings_saved", "st_version",
    "st_new_update", "st_new_update_title", "e_update_error",
    "ws_weekoverviews", "ws_multiple_overviews_submitted", "ws_employee", "ws_tbefore_date",
    "ws_tafter_date",
};
// clang-format on

// Keys whose texts the program fills in, with the placeholders every language must contain.
const std::map<std::string, std::set<std::string>> kPlaceholders = {
    {"rt_recent_project", {"%s1"}},    {"rt_recent_projects", {"%s1"}},
    {"rt_total_project", {"%s1"}},     {"rt_total_projects", {"%s1"}},
    {"rt_project_found", {"%s1"}},     {"rt_projects_found", {"%s1"}},
    {"w_active_timers", {"%s1"}},      {"e_unknown_error", {"%s1"}},
    {"st_new_update", {"%s1", "%s2"}},
};

// Texts the program writes with punctuation of its own right behind them: the settings
// labels get ":", the day total ": " and the saved message ".". A text ending in the same mark
// would show it twice.
const std::map<std::string, char> kFollowedBy = {
    {"st_server", ':'},
    {"st_user", ':'},
    {"st_password", ':'},
    {"st_language", ':'},
    {"st_autostart", ':'},
    {"st_popup_hoursubmitting", ':'},
    {"st_popup_hoursubmitting_time", ':'},
    {"st_popup_weekoverview", ':'},
    {"st_automatic_updates", ':'},
    {"total", ':'},
    {"st_settings_saved", '.'},
};

// Folders that hold program code (tests are left out: they ask for missing keys on purpose).
const std::vector<std::string> kSourceFolders = {"app",      "config", "http",       "service",
                                                 "l10n",     "ui",     "mainwindow", "hours",
                                                 "settings", "update", "weekstates", "runner"};

fs::path sourceDir() {
    const char* dir = std::getenv("HL_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

// Keys passed as a string literal straight to translate, in any of its forms:
//     translate("key")   translate("key", ...)   texts_.translate("key" ...)
// that is the word translate, "(", then a double-quoted literal without escapes that is
// followed by "," or ")". A key built at run time ("weekday_" + n) is not matched, which is
// why such keys are in kProgramKeys.
std::map<std::string, std::string> keysInSources(const fs::path& root) {
    static const std::regex call(R"re(\btranslate\s*\(\s*"([^"\\\n]*)"\s*[,)])re");
    std::map<std::string, std::string> keys; // key -> first file that asks for it
    for (const std::string& folder : kSourceFolders) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const auto& item : fs::recursive_directory_iterator(dir)) {
            const std::string ext = item.path().extension().string();
            if (!item.is_regular_file() ||
                (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc")) {
                continue;
            }
            const std::string content = hltest::readFile(item.path().string());
            for (std::sregex_iterator it(content.begin(), content.end(), call), end; it != end;
                 ++it) {
                keys.emplace((*it)[1].str(), fs::relative(item.path(), root).string());
            }
        }
    }
    return keys;
}

std::set<std::string> placeholdersIn(const std::string& text) {
    static const std::regex placeholder(R"(%s[0-9])");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
        found.insert(it->str());
    }
    return found;
}

bool isValidUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        if (c < 0x80) {
            extra = 0;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
        } else {
            return false;
        }
        if (i + extra >= text.size() && extra > 0) {
            return false; // cut off at the end
        }
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

class ShippedLanguages : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = sourceDir();
        ASSERT_FALSE(root_.empty()) << "HL_SOURCE_DIR is not set";
        ASSERT_TRUE(fs::exists(root_ / kLanguageListPath)) << root_;
    }
    fs::path root_;
};

TEST_F(ShippedLanguages, KnownKeyListIsComplete) {
    const std::set<std::string> unique(kProgramKeys.begin(), kProgramKeys.end());
    EXPECT_EQ(kProgramKeys.size(), 88u);
    EXPECT_EQ(unique.size(), kProgramKeys.size());
}

TEST_F(ShippedLanguages, ListsEnglishThenDutch) {
    Translations translations;
    hltest::ScopedWorkingDirectory cwd(root_.string());
    ASSERT_TRUE(translations.loadLanguageList(kLanguageListPath));
    EXPECT_EQ(translations.languages(), (std::vector<std::string>{"en", "nl"}));
    EXPECT_NE(hltest::readFile(kLanguageListPath).rfind("\xEF\xBB\xBF", 0), 0u);
}

TEST_F(ShippedLanguages, EveryLanguageHasEveryKeyTheProgramAsksFor) {
    std::map<std::string, std::string> wanted = keysInSources(root_);
    for (const std::string& key : kProgramKeys) {
        wanted.emplace(key, "the program's known keys");
    }

    Translations translations;
    hltest::ScopedWorkingDirectory cwd(root_.string());
    ASSERT_TRUE(translations.loadLanguageList(kLanguageListPath));
    ASSERT_FALSE(translations.languages().empty());
    for (const std::string& code : translations.languages()) {
        ASSERT_EQ(translations.selectLanguage(code), LanguageResult::Selected) << code;
        for (const auto& [key, where] : wanted) {
            const std::string text = translations.translate(key);
            EXPECT_NE(text, "$(" + key + ")")
                << code << ".lng lacks \"" << key << "\" (asked for in " << where << ")";
            EXPECT_FALSE(text.empty()) << code << ".lng has an empty text for \"" << key << "\"";
        }
    }
}

TEST_F(ShippedLanguages, SourceScanFindsLiteralKeys) {
    // The scan itself, on a fixture tree, so a broken pattern cannot pass silently.
    hltest::TempDir tree;
    fs::create_directories(tree.file("hours"));
    fs::create_directories(tree.file("tests/l10n"));
    hltest::writeFile(tree.file("hours/Row.cpp"),
                      "label = translate(\"save\");\n"
                      "text = translate( \"rt_projects_found\" , intToText(n));\n"
                      "t = texts_.translate(\"st_version\");\n"
                      "day = translate(\"weekday_\" + intToText(d));\n"
                      "other = untranslate(\"nope\");\n");
    hltest::writeFile(tree.file("tests/l10n/Skipped.cpp"), "translate(\"only_in_tests\");\n");
    const std::map<std::string, std::string> keys = keysInSources(tree.path());
    std::set<std::string> names;
    for (const auto& entry : keys) {
        names.insert(entry.first);
    }
    EXPECT_EQ(names, (std::set<std::string>{"save", "rt_projects_found", "st_version"}));
}

TEST_F(ShippedLanguages, FilesAreConsistent) {
    std::map<std::string, std::map<std::string, std::string>> byLanguage;
    for (const std::string code : {"en", "nl"}) {
        const std::string content =
            hltest::readFile((root_ / kLanguageFolder / (code + ".lng")).string());
        EXPECT_TRUE(isValidUtf8(content)) << code << ".lng is not UTF-8";
        // The files are read byte for byte: a byte-order mark would become part of a key.
        EXPECT_NE(content.rfind("\xEF\xBB\xBF", 0), 0u) << code << ".lng starts with a BOM";
        std::map<std::string, std::string>& texts = byLanguage[code];
        for (const TranslationEntry& entry : parseLanguageFile(content)) {
            EXPECT_TRUE(texts.emplace(entry.key, entry.text).second)
                << code << ".lng has \"" << entry.key << "\" twice";
        }
    }
    const auto& en = byLanguage["en"];
    const auto& nl = byLanguage["nl"];
    for (const auto& [key, text] : en) {
        const auto other = nl.find(key);
        if (other == nl.end()) {
            ADD_FAILURE() << "nl.lng lacks \"" << key << "\", which en.lng has";
            continue;
        }
        EXPECT_EQ(placeholdersIn(text), placeholdersIn(other->second)) << key;
    }
    for (const auto& entry : nl) {
        EXPECT_TRUE(en.count(entry.first))
            << "en.lng lacks \"" << entry.first << "\", which nl.lng has";
    }
    for (const auto& [key, mark] : kFollowedBy) {
        for (const auto* texts : {&en, &nl}) {
            const auto it = texts->find(key);
            ASSERT_NE(it, texts->end()) << key;
            EXPECT_FALSE(!it->second.empty() && it->second.back() == mark)
                << key << " ends in '" << mark << "', which the program adds itself";
        }
    }
    for (const auto& [key, placeholders] : kPlaceholders) {
        for (const auto* texts : {&en, &nl}) {
            const auto it = texts->find(key);
            ASSERT_NE(it, texts->end()) << key;
            EXPECT_EQ(placeholdersIn(it->second), placeholders) << key;
        }
    }
}

} // namespace
