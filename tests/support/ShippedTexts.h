#pragma once
// Makes the shipped English texts (Data/Language of the source tree, found through HL_SOURCE_DIR)
// the current language of the process-wide Translations, for tests that check exact messages.
// Header only: a test that uses it links hl_l10n.
#include "l10n/Translations.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>

namespace hltest {

// True when the English texts were loaded (at the first call; later calls only report it).
inline bool useShippedEnglishTexts() {
    static const bool loaded = [] {
        const char* root = std::getenv("HL_SOURCE_DIR");
        ScopedWorkingDirectory inSource(root != nullptr ? root : ".");
        Translations& texts = Translations::instance();
        return texts.loadLanguageList(kLanguageListPath) &&
               texts.selectLanguage("en") == LanguageResult::Selected;
    }();
    return loaded;
}

} // namespace hltest
