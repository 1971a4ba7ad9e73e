#pragma once
// The shipped English texts (Data/Language of the source tree, found through HL_SOURCE_DIR), for
// tests that check exact messages. Header only: a test that uses it links hl_l10n.
#include "l10n/Translations.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>

namespace hltest {

// The English texts, read at the first call; the code of a test passes them to what it tests.
inline const Translations& shippedEnglishTexts() {
    static const Translations texts = [] {
        const char* root = std::getenv("HL_SOURCE_DIR");
        ScopedWorkingDirectory inSource(root != nullptr ? root : ".");
        Translations loaded;
        if (loaded.loadLanguageList(kLanguageListPath)) {
            loaded.selectLanguage("en");
        }
        return loaded;
    }();
    return texts;
}

// A text of the English texts, as the tests expect to see it: english("saved"),
// english("rt_project_found", "1").
inline std::string english(const std::string& key) {
    return shippedEnglishTexts().translate(key);
}
inline std::string english(const std::string& key, const std::string& s1) {
    return shippedEnglishTexts().translate(key, s1);
}

// True when the English texts were loaded.
inline bool useShippedEnglishTexts() {
    return shippedEnglishTexts().currentLanguage() == "en" &&
           shippedEnglishTexts().translate("save") != "$(save)";
}

} // namespace hltest
