// Loading the language list, selecting a language with its fallbacks, and lookups.
#include "l10n/Translations.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// An installation folder with a language list and language files, used as working directory.
class LanguageFolder : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder containing Data/Language and runs inside it, so the
    // relative paths kLanguageListPath and kLanguageFolder point into that folder.
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        std::filesystem::create_directories(folder_.file("Data/Language"));
        cwd_ = std::make_unique<hltest::ScopedWorkingDirectory>(folder_.path());
    }
    // Returns to the previous working directory before the members are destroyed, so folder_ is
    // never removed while it is still the working directory.
    void TearDown() override { cwd_.reset(); }

    void writeList(const std::string& content) {
        ASSERT_TRUE(hltest::writeFile(kLanguageListPath, content));
    }
    void writeLanguage(const std::string& code, const std::string& content) {
        ASSERT_TRUE(hltest::writeFile(kLanguageFolder + code + ".lng", content));
    }

    hltest::TempDir folder_;
    std::unique_ptr<hltest::ScopedWorkingDirectory> cwd_;
    Translations translations_;
};

// With no codes there is no default to fall back on, so selection gives NoLanguages rather than
// DefaultUsed.
TEST_F(LanguageFolder, MissingListIsReported) {
    EXPECT_FALSE(translations_.loadLanguageList(kLanguageListPath));
    EXPECT_TRUE(translations_.languages().empty());
    EXPECT_EQ(translations_.selectLanguage("en"), LanguageResult::NoLanguages);
    EXPECT_EQ(translations_.currentLanguage(), "");
}

// Each load appends and keeps duplicates: two loads of a two-code list give four entries.
TEST_F(LanguageFolder, ListIsAppendedNotReplaced) {
    writeList("en\nnl\n");
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    EXPECT_EQ(translations_.languages(), (std::vector<std::string>{"en", "nl", "en", "nl"}));
}

// A folder at the list path exists but cannot be read as a file, so loading reports failure.
TEST_F(LanguageFolder, ListThatIsAFolderCannotBeRead) {
    std::filesystem::create_directories("Data/Language/languages.lns");
    EXPECT_FALSE(translations_.loadLanguageList(kLanguageListPath));
}

// The // line and the blank line add no codes; loading still succeeds, and with zero codes
// translate answers with the key wrapped as $(key).
TEST_F(LanguageFolder, EmptyListChangesNothing) {
    writeList("// nothing yet\n\n");
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    EXPECT_EQ(translations_.selectLanguage("en"), LanguageResult::NoLanguages);
    EXPECT_EQ(translations_.currentLanguage(), "");
    EXPECT_EQ(translations_.translate("save"), "$(save)");
}

// Each code reads <code>.lng from kLanguageFolder; switching back to en reads en.lng again, so its
// own key returns.
TEST_F(LanguageFolder, SelectsEachListedLanguage) {
    writeList("en\nnl\n");
    writeLanguage("en", "save = Save\nonly_en = English only\n");
    writeLanguage("nl", "save = Opslaan\n");
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));

    EXPECT_EQ(translations_.selectLanguage("nl"), LanguageResult::Selected);
    EXPECT_EQ(translations_.currentLanguage(), "nl");
    EXPECT_EQ(translations_.translate("save"), "Opslaan");
    EXPECT_EQ(translations_.translate("only_en"), "$(only_en)"); // the old table is gone

    EXPECT_EQ(translations_.selectLanguage("en"), LanguageResult::Selected);
    EXPECT_EQ(translations_.currentLanguage(), "en");
    EXPECT_EQ(translations_.translate("only_en"), "English only");
}

// One row holds the list text, the codes that get a file whose save text is the code itself, the
// code asked for, and the expected result, current language and save text; because the text is the
// code, it shows which file was loaded.
struct FallbackCase {
    const char* what;
    std::string list;
    std::vector<std::string> files; // codes that get a file "save = <code>"
    std::string requested;
    LanguageResult result;
    std::string current;
    std::string saveText;
};

// Builds on LanguageFolder, so each case runs in its own fresh folder.
class Fallback : public LanguageFolder, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(Fallback, UsesTheFirstLanguage) {
    const FallbackCase& c = GetParam();
    writeList(c.list);
    for (const std::string& code : c.files) {
        writeLanguage(code, "save = " + code + "\n");
    }
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    EXPECT_EQ(translations_.selectLanguage(c.requested), c.result) << c.what;
    EXPECT_EQ(translations_.currentLanguage(), c.current) << c.what;
    EXPECT_EQ(translations_.translate("save"), c.saveText) << c.what;
}

// The default is the first listed code, not en: with the list "nl", an unknown request lands on
// nl. Matching is exact and case-sensitive, and a listed code without a file falls back. Asking
// for the default itself reports DefaultUsed when its file is missing, and the current language
// then stays the default while save reads $(save). A blank inside a line is part of the code.
INSTANTIATE_TEST_SUITE_P(
    Cases, Fallback,
    ::testing::Values(
        FallbackCase{"unknown code",
                     "en\nnl\n",
                     {"en", "nl"},
                     "de",
                     LanguageResult::DefaultUsed,
                     "en",
                     "en"},
        FallbackCase{"codes are case-sensitive",
                     "en\nnl\n",
                     {"en", "nl"},
                     "NL",
                     LanguageResult::DefaultUsed,
                     "en",
                     "en"},
        FallbackCase{
            "empty code", "en\nnl\n", {"en", "nl"}, "", LanguageResult::DefaultUsed, "en", "en"},
        FallbackCase{"listed but no file",
                     "en\nfr\n",
                     {"en"},
                     "fr",
                     LanguageResult::DefaultUsed,
                     "en",
                     "en"},
        FallbackCase{"one code, unknown asked",
                     "nl\n",
                     {"nl"},
                     "en",
                     LanguageResult::DefaultUsed,
                     "nl",
                     "nl"},
        FallbackCase{"default file missing too",
                     "xx\nfr\n",
                     {},
                     "fr",
                     LanguageResult::DefaultUsed,
                     "xx",
                     "$(save)"},
        FallbackCase{"default itself without file",
                     "xx\n",
                     {},
                     "xx",
                     LanguageResult::DefaultUsed,
                     "xx",
                     "$(save)"},
        FallbackCase{"code with a blank is a code",
                     "en\nen gb\n",
                     {"en", "en gb"},
                     "en gb",
                     LanguageResult::Selected,
                     "en gb",
                     "en gb"}));

// A folder named nl.lng cannot be read as a language file, so selection falls back to en and its
// texts.
TEST_F(LanguageFolder, LanguageFileThatIsAFolderFallsBack) {
    writeList("en\nnl\n");
    writeLanguage("en", "save = Save\n");
    std::filesystem::create_directories("Data/Language/nl.lng");
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    EXPECT_EQ(translations_.selectLanguage("nl"), LanguageResult::DefaultUsed);
    EXPECT_EQ(translations_.currentLanguage(), "en");
    EXPECT_EQ(translations_.translate("save"), "Save");
}

// Opening a FIFO for reading blocks until a writer opens it; the test expects selection to fall
// back to en instead, and it would hang if selection waited.
TEST_F(LanguageFolder, LanguageFileThatIsAPipeFallsBackWithoutWaiting) {
    writeList("en\nnl\n");
    writeLanguage("en", "save = Save\n");
    ASSERT_EQ(::mkfifo("Data/Language/nl.lng", 0600), 0);
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    EXPECT_EQ(translations_.selectLanguage("nl"), LanguageResult::DefaultUsed);
    EXPECT_EQ(translations_.translate("save"), "Save");
}

// Selecting the current language again rereads its file, so the new text Store replaces Save.
TEST_F(LanguageFolder, SelectingTheCurrentLanguageRereadsItsFile) {
    writeList("en\n");
    writeLanguage("en", "save = Save\n");
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    ASSERT_EQ(translations_.selectLanguage("en"), LanguageResult::Selected);
    writeLanguage("en", "save = Store\n");
    EXPECT_EQ(translations_.selectLanguage("en"), LanguageResult::Selected);
    EXPECT_EQ(translations_.translate("save"), "Store");
}

// nl.lng disappears and en, the default, has no file either: the current language becomes en, but
// the table is emptied, so Opslaan from the earlier selection is gone.
TEST_F(LanguageFolder, FailedSelectionEmptiesTheTable) {
    writeList("en\nnl\n");
    writeLanguage("nl", "save = Opslaan\n");
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    ASSERT_EQ(translations_.selectLanguage("nl"), LanguageResult::Selected);
    std::filesystem::remove("Data/Language/nl.lng");
    EXPECT_EQ(translations_.selectLanguage("nl"), LanguageResult::DefaultUsed);
    EXPECT_EQ(translations_.currentLanguage(), "en");
    EXPECT_EQ(translations_.translate("save"), "$(save)");
}

// Replacements reach every occurrence, as with %s1 twice here, leave the text alone when none are
// given, and never touch the $(key) of a missing key, where "st" would otherwise turn $(st_server)
// into $(X_server).
TEST_F(LanguageFolder, ReplacementsOnlyForFoundKeys) {
    writeList("en\n");
    writeLanguage("en", "st_new_update = Version %s1 of %s2; really %s1?\n");
    ASSERT_TRUE(translations_.loadLanguageList(kLanguageListPath));
    ASSERT_EQ(translations_.selectLanguage("en"), LanguageResult::Selected);
    EXPECT_EQ(translations_.translate("st_new_update", {{"%s1", "1.2"}, {"%s2", "May"}}),
              "Version 1.2 of May; really 1.2?");
    EXPECT_EQ(translations_.translate("st_new_update"), "Version %s1 of %s2; really %s1?");
    EXPECT_EQ(translations_.translate("st_server", {{"st", "X"}, {"%s1", "1"}}), "$(st_server)");
}

// The shorthands for "%s1" and "%s2", and a table emptied by a language without a file.
TEST_F(LanguageFolder, ShorthandsReplaceTheFirstAndSecondPlaceholder) {
    Translations& texts = translations_;
    // Before any list is loaded, a lookup with an argument still returns only $(key).
    EXPECT_EQ(texts.translate("rt_projects_found", "3"), "$(rt_projects_found)");

    writeList("zz\nen\n"); // zz has no file: selecting it later empties the table
    writeLanguage("en", "rt_projects_found = %s1 projects found\n"
                        "st_new_update = %s2: version %s1 (%s1)\n");
    ASSERT_TRUE(texts.loadLanguageList(kLanguageListPath));
    ASSERT_EQ(texts.selectLanguage("en"), LanguageResult::Selected);

    EXPECT_EQ(texts.translate("rt_projects_found"), "%s1 projects found");
    EXPECT_EQ(texts.translate("rt_projects_found", "3"), "3 projects found");
    // The shorthands map their first argument to %s1 and the second to %s2, wherever those stand
    // in the text.
    EXPECT_EQ(texts.translate("st_new_update", "1.2", "today"), "today: version 1.2 (1.2)");
    // Replacements run one after another in the given order, so the %s1 put in for %s2 is itself
    // replaced by x.
    EXPECT_EQ(texts.translate("st_new_update", {{"%s2", "%s1"}, {"%s1", "x"}}), "x: version x (x)");
    EXPECT_EQ(texts.translate("missing", "3"), "$(missing)");

    // zz, first in the list, is the default; without zz.lng selection reports DefaultUsed and
    // empties the table.
    EXPECT_EQ(texts.selectLanguage("zz"), LanguageResult::DefaultUsed);
    EXPECT_EQ(texts.translate("rt_projects_found"), "$(rt_projects_found)");
}

} // namespace
