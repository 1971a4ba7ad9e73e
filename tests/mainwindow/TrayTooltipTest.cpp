// The tray icon's tooltip while the server answers and while it does not, in each language.
#include "mainwindow/TrayTooltip.h"
#include "l10n/Translations.h"
#include "support/ShippedTexts.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(TrayTooltip, SaysOfflineWhileTheServerDoesNotAnswer) {
    const char* source = std::getenv("HL_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    hltest::ScopedWorkingDirectory inSource(source);
    Translations texts; // its own, switched between the languages
    ASSERT_TRUE(texts.loadLanguageList(kLanguageListPath));
    struct Case {
        const char* language;
        bool offline;
        const char* tooltip;
    };
    const Case cases[] = {
        {"en", false, "Horalux Desktop"},
        {"en", true, "Horalux Desktop - offline: the server does not answer"},
        {"nl", false, "Horalux Desktop"},
        {"nl", true, "Horalux Desktop - offline: de server antwoordt niet"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(texts.selectLanguage(c.language), LanguageResult::Selected);
        EXPECT_EQ(trayTooltip(texts, "Horalux Desktop", c.offline), c.tooltip) << c.language;
    }
}

} // namespace
