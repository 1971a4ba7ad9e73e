// The two language file formats, byte for byte.
#include "l10n/LanguageFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Copies the parsed entries into key and text pairs so EXPECT_EQ can compare whole lists and print
// them on failure.
Entries parse(const std::string& content) {
    Entries result;
    for (const TranslationEntry& entry : parseLanguageFile(content)) {
        result.emplace_back(entry.key, entry.text);
    }
    return result;
}

// The content is a std::string so that a case can carry NUL bytes; built from a literal, it needs
// the explicit length, as in the NUL case, or it would end at the first NUL.
struct FileCase {
    const char* what;
    std::string content;
    Entries expected;
};

class LanguageFileLines : public ::testing::TestWithParam<FileCase> {};

TEST_P(LanguageFileLines, ParsesAsDocumented) {
    EXPECT_EQ(parse(GetParam().content), GetParam().expected) << GetParam().what;
}

// A line is key, blank, "=", one character, then text: the key ends at the first blank, and the
// single character after "=" is skipped whatever it is. A backslash at the very end of a line
// joins the next line with a newline. Comment and empty lines are skipped even inside a joined
// text, and a text still open at the end of the file is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageFileLines,
    ::testing::Values(
        FileCase{"key, blank, =, blank, text", "st_server = Server\n", {{"st_server", "Server"}}},
        FileCase{"no blank after = loses the first character", "k =Text\n", {{"k", "ext"}}},
        FileCase{"two blanks after = keep one", "k =  Text\n", {{"k", " Text"}}},
        FileCase{"key ends at the first blank", "k    = Text\n", {{"k", "Text"}}},
        FileCase{"only the first = counts", "k = a = b\n", {{"k", "a = b"}}},
        FileCase{"= right at the end gives an empty text", "k =\n", {{"k", ""}}},
        FileCase{"= and a blank at the end give an empty text", "k = \n", {{"k", ""}}},
        FileCase{"no blank: ignored", "key=value\n", {}},
        FileCase{"no =: ignored", "key value\n", {}},
        FileCase{"comments and empty lines", "// k = no\n\n//\nk = yes\n", {{"k", "yes"}}},
        FileCase{"a single slash is no comment", "/ = slash\n", {{"/", "slash"}}},
        FileCase{"CR LF line ends", "a = 1\r\nb = 2\r\n", {{"a", "1"}, {"b", "2"}}},
        FileCase{"CR elsewhere is kept", "a = 1\r2\n", {{"a", "1\r2"}}},
        FileCase{"last line without line end", "a = 1\nb = 2", {{"a", "1"}, {"b", "2"}}},
        FileCase{"three-line text",
                 "k = one\\\ntwo\\\nthree\nz = end\n",
                 {{"k", "one\ntwo\nthree"}, {"z", "end"}}},
        FileCase{"comment and empty line inside a continued text",
                 "k = one\\\n// c\n\ntwo\n",
                 {{"k", "one\ntwo"}}},
        FileCase{
            "continuation lines are taken whole", "k = a\\\n  x = y \n", {{"k", "a\n  x = y "}}},
        FileCase{"continuation with CR LF", "k = a\\\r\nb\r\n", {{"k", "a\nb"}}},
        FileCase{"backslash right after =", "k =\\\nrest\n", {{"k", "\nrest"}}},
        FileCase{"continued text open at the end is dropped",
                 "a = 1\nk = open\\\nmore\\\n",
                 {{"a", "1"}}},
        FileCase{"a backslash inside a line is kept", "k = a\\b\n", {{"k", "a\\b"}}},
        FileCase{
            "bytes are kept as they are", "k = caf\xC3\xA9 \x01\n", {{"k", "caf\xC3\xA9 \x01"}}},
        FileCase{"NUL bytes do not end a line",
                 std::string("k = a\0b\n", 8),
                 {{"k", std::string("a\0b", 3)}}},
        FileCase{"empty key before a leading blank", " = x\n", {{"", "x"}}}));

TEST(LanguageList, KeepsCodesInFileOrder) {
    // Only empty lines and lines starting with "//" are left out, and a CR before the line end is
    // removed; "/" and " en" are kept as written, and the last code needs no line end.
    const std::string content = "// languages\n\nen\r\nnl\n/\n en\n//\nde";
    EXPECT_EQ(parseLanguageList(content), (std::vector<std::string>{"en", "nl", "/", " en", "de"}));
}

TEST(LanguageList, EmptyInputGivesNoCodes) {
    EXPECT_TRUE(parseLanguageList("").empty());
    EXPECT_TRUE(parseLanguageList("\n\r\n// only comments\n").empty());
}

TEST(TranslationTable, FindsKeysInUnsignedByteOrder) {
    // Keys with bytes above 0x7F sort after ASCII; a signed comparison would lose them.
    TranslationTable table;
    // assign sorts by unsigned bytes, so "A" (0x41) comes first, the key starting with 0xC3 comes
    // last, and 0x7F lies between them.
    table.assign({{"\xC3\xA9t\xC3\xA9", "summer"}, {"b", "bee"}, {"A", "ay"}, {"\x7F", "del"}});
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table.entries().front().key, "A");
    EXPECT_EQ(table.entries().back().key, "\xC3\xA9t\xC3\xA9");
    for (const auto& [key, text] :
         Entries{{"\xC3\xA9t\xC3\xA9", "summer"}, {"b", "bee"}, {"A", "ay"}, {"\x7F", "del"}}) {
        const std::string* found = table.find(key);
        ASSERT_NE(found, nullptr) << key;
        EXPECT_EQ(*found, text);
    }
    // Lookup is exact: a lowercase form of a key, the empty key and a prefix of a stored key all
    // find nothing.
    EXPECT_EQ(table.find("a"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
    EXPECT_EQ(table.find("\xC3"), nullptr);
}

TEST(TranslationTable, LastOfEqualKeysWins) {
    TranslationTable table;
    table.assign(parseLanguageFile("k = first\nz = other\nk = second\n"));
    // Three lines with one key repeated leave two entries, and the repeated key keeps its later
    // text.
    EXPECT_EQ(table.size(), 2u);
    ASSERT_NE(table.find("k"), nullptr);
    EXPECT_EQ(*table.find("k"), "second");
}

struct ReplaceCase {
    const char* what;
    std::string text;
    Replacements pairs;
    std::string expected;
};

class Replacing : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(Replacing, AppliesPairsInOrder) {
    EXPECT_EQ(applyReplacements(GetParam().text, GetParam().pairs), GetParam().expected)
        << GetParam().what;
}

// Each pair replaces every occurrence before the next pair runs, and the search resumes after each
// inserted value, so a pair never matches its own output while later pairs do. An empty
// placeholder is skipped rather than matched at every position.
INSTANTIATE_TEST_SUITE_P(
    Cases, Replacing,
    ::testing::Values(
        ReplaceCase{"every occurrence",
                    "%s1, %s2 and %s1 again",
                    {{"%s1", "A"}, {"%s2", "B"}},
                    "A, B and A again"},
        ReplaceCase{"no placeholder", "plain", {{"%s1", "A"}}, "plain"},
        ReplaceCase{"inserted text not searched again", "%s1", {{"%s1", "<%s1>"}}, "<%s1>"},
        ReplaceCase{
            "a later pair sees an earlier value", "%s1", {{"%s1", "%s2"}, {"%s2", "B"}}, "B"},
        ReplaceCase{"an earlier pair does not see a later value",
                    "%s2",
                    {{"%s1", "A"}, {"%s2", "%s1"}},
                    "%s1"},
        ReplaceCase{"empty value", "a%s1b%s1c", {{"%s1", ""}}, "abc"},
        ReplaceCase{"empty placeholder matches nothing", "abc", {{"", "X"}}, "abc"},
        ReplaceCase{"adjacent placeholders", "%s1%s1", {{"%s1", "12"}}, "1212"}));

} // namespace
