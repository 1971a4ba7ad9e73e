/*
 * Checks parseStoreFile and printStoreFile on several inputs. They cover hand-written text with
 * comments, quoting and CRLF endings; round trips of any text without NUL and of odd names;
 * damaged lines that are skipped and counted; and duplicates. A random-input pass checks that
 * whatever was parsed prints and parses back unchanged. The parsed helper asserts how many unsound
 * lines each text must give, so each test states exactly which lines it expects rejected.
 */
#include "config/StoreFile.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// An unexpected unsound count is reported, but the document is still returned so the test can go
// on.
StoreDocument parsed(const std::string& text, size_t expectedUnsound = 0) {
    StoreParseResult result = parseStoreFile(text);
    EXPECT_EQ(result.unsoundLines, expectedUnsound) << text;
    return result.document;
}

// Returns nullptr when either the key or the value is missing, so one ASSERT_NE covers both.
const StoreValue* valueOf(const StoreDocument& document, const std::string& key,
                          const std::string& name) {
    const StoreKey* found = document.find(key);
    return found ? found->find(name) : nullptr;
}

} // namespace

// Unquoted values are trimmed, while quoted ones keep their blanks. 2147483648, one past the int
// maximum, stays a string, whereas -2147483648 is an integer. Backslashes in unquoted text are
// literal. "[ Other ]" is read as the key "Other". Lines starting with # or ; are comments.
TEST(StoreFile, ReadsHandWrittenForms) {
    StoreDocument document = parsed("# installation settings\r\n"
                                    "; another comment\n"
                                    "\n"
                                    "  [Horalux]  \n"
                                    "path = /usr/lib/horalux\n"
                                    "updateHost=updates.example.org\r\n"
                                    "quoted = \"  keeps blanks  \"  \n"
                                    "number = -17\n"
                                    "notANumber = 12abc\n"
                                    "tooBig = 2147483648\n"
                                    "smallest = -2147483648\n"
                                    "empty=\n"
                                    "winPath = C:\\Program Files\\x\n"
                                    "[ Other ]\n"
                                    "a=1\n");
    struct Case {
        const char* name;
        StoreValue::Kind kind;
        std::string text;
        // Compared only for Integer values.
        int number;
    } cases[] = {
        {"path", StoreValue::Kind::String, "/usr/lib/horalux", 0},
        {"updateHost", StoreValue::Kind::String, "updates.example.org", 0},
        {"quoted", StoreValue::Kind::String, "  keeps blanks  ", 0},
        {"number", StoreValue::Kind::Integer, "", -17},
        {"notANumber", StoreValue::Kind::String, "12abc", 0},
        {"tooBig", StoreValue::Kind::String, "2147483648", 0},
        {"smallest", StoreValue::Kind::Integer, "", -2147483647 - 1},
        {"empty", StoreValue::Kind::String, "", 0},
        {"winPath", StoreValue::Kind::String, "C:\\Program Files\\x", 0},
    };
    for (const Case& c : cases) {
        const StoreValue* value = valueOf(document, "Horalux", c.name);
        ASSERT_NE(value, nullptr) << c.name;
        EXPECT_EQ(value->kind, c.kind) << c.name;
        if (c.kind == StoreValue::Kind::String) {
            EXPECT_EQ(value->text, c.text) << c.name;
        } else {
            EXPECT_EQ(value->number, c.number) << c.name;
        }
    }
    EXPECT_NE(valueOf(document, "Other", "a"), nullptr);
}

TEST(StoreFile, AnyTextWithoutNulRoundTripsAndStaysOnItsLine) {
    std::string everyByte;
    // Byte values 1 to 255; NUL is left out, which is the one byte this round trip does not
    // promise.
    for (int c = 1; c < 256; ++c) {
        everyByte += static_cast<char>(c);
    }
    const std::string texts[] = {
        "",
        "plain",
        "line one\nline two\r\nthree\r",
        "a=b=c",
        "[Horalux]",
        "\"quoted\" and \\backslash\\ and \\x41",
        "  leading and trailing blanks  ",
        "# not a comment",
        "caf\xc3\xa9 \xff\xfe",
        "16",
        everyByte,
    };
    StoreDocument document;
    StoreKey& key = document.findOrAdd("Horalux");
    int index = 0;
    for (const std::string& text : texts) {
        StoreValue& value = key.findOrAdd("v" + std::to_string(index++));
        value.text = text;
    }
    key.findOrAdd("n").kind = StoreValue::Kind::Integer;
    // The smallest int, whose negation overflows, is checked as an integer edge.
    key.findOrAdd("n").number = -2147483647 - 1;

    std::string file = printStoreFile(document);
    StoreDocument back = parsed(file);
    // Every value is on one line of its own: one key line plus one line per value.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1 + std::size(texts) + 1);
    index = 0;
    for (const std::string& text : texts) {
        const StoreValue* value = valueOf(back, "Horalux", "v" + std::to_string(index++));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->kind, StoreValue::Kind::String);
        EXPECT_EQ(value->text, text);
    }
    const StoreValue* number = valueOf(back, "Horalux", "n");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->kind, StoreValue::Kind::Integer);
    EXPECT_EQ(number->number, -2147483647 - 1);
}

// Each name serves as both a key name and a value name. The empty name and the one with a line
// break must also come back, as 11 distinct keys.
TEST(StoreFile, OddNamesRoundTrip) {
    const std::string names[] = {"",        " lead",       "trail ",     "a=b",
                                 "[x]",     "semi;colon",  "#hash",      "back\\slash",
                                 "quote\"", "line\nbreak", "caf\xc3\xa9"};
    StoreDocument document;
    for (const std::string& name : names) {
        document.findOrAdd(name).findOrAdd(name).text = "value of " + name;
    }
    StoreDocument back = parsed(printStoreFile(document));
    ASSERT_EQ(back.keys.size(), std::size(names));
    for (const std::string& name : names) {
        const StoreValue* value = valueOf(back, name, name);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->text, "value of " + name);
    }
}

TEST(StoreFile, DamagedLinesAreSkippedAndTheRestIsRead) {
    // The 9 unsound lines are orphan, bad1 to bad5, the line without "=", "[Broken" and "lost".
    // After a damaged key line, values belong to no key, just as before the first key.
    StoreDocument document = parsed("orphan=1\n" // before any key
                                    "[Horalux]\n"
                                    "good1=\"a\"\n"
                                    "bad1=\"unterminated\n"
                                    "bad2=\"bad escape \\q\"\n"
                                    "bad3=\"nul escape \\x00\"\n"
                                    "bad4=\"short hex \\x4\"\n"
                                    "bad5=\"trailing\" junk\n"
                                    "no equals sign here\n"
                                    "good2=2\n"
                                    "[Broken\n" // damaged key line
                                    "lost=\"not in Horalux\"\n"
                                    "[Horalux]\n"
                                    "good3=\"c\"\n",
                                    /*expectedUnsound=*/9);
    ASSERT_EQ(document.keys.size(), 1u);
    const StoreKey& key = document.keys[0];
    // The second [Horalux] merges into the first, giving one key with three values.
    ASSERT_EQ(key.values.size(), 3u);
    EXPECT_EQ(key.find("good1")->text, "a");
    EXPECT_EQ(key.find("good2")->number, 2);
    EXPECT_EQ(key.find("good3")->text, "c");
    EXPECT_EQ(key.find("lost"), nullptr);
}

// A later duplicate replaces the earlier value, including its kind (a=1 becomes the text "now
// text"). A repeated [K] merges, so there are 2 keys and b survives.
TEST(StoreFile, LastDuplicateWinsAndKeysMerge) {
    StoreDocument document = parsed("[K]\na=1\nb=\"x\"\n[L]\nc=3\n[K]\na=\"now text\"\n");
    ASSERT_EQ(document.keys.size(), 2u);
    const StoreValue* a = valueOf(document, "K", "a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind, StoreValue::Kind::String);
    EXPECT_EQ(a->text, "now text");
    EXPECT_NE(valueOf(document, "K", "b"), nullptr);
}

TEST(StoreFile, RandomBytesNeverBreakTheParser) {
    std::mt19937 random(11);
    const char alphabet[] = "[]=\"\\x\n\r #;0123456789aZ\t-";
    for (int round = 0; round < 2000; ++round) {
        // Lengths run from 0 to 199.
        std::string bytes(random() % 200, '\0');
        for (char& c : bytes) {
            // One byte in four is fully random and may be NUL. The rest come from the alphabet,
            // which is weighted toward syntax characters; sizeof - 1 skips its terminating NUL.
            c = random() % 4 == 0 ? static_cast<char>(random())
                                  : alphabet[random() % (sizeof alphabet - 1)];
        }
        StoreDocument document = parseStoreFile(bytes).document;
        // whatever was read prints and reads back the same
        StoreParseResult again = parseStoreFile(printStoreFile(document));
        ASSERT_EQ(again.unsoundLines, 0u);
        // Printing must be stable: reading back what was printed and printing it again gives the
        // same text.
        ASSERT_EQ(printStoreFile(again.document), printStoreFile(document));
    }
}
