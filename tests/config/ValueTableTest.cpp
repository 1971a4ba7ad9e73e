/*
 * Tests ValueTable as a store of named entries, each carrying an integer and a string side by
 * side. A lookup succeeds only for a name that was set, matched byte for byte, and it leaves the
 * caller's variable untouched when it misses. The last test inserts the same names in many
 * shuffled orders, so a lookup that depends on insertion order would fail.
 */
#include "config/ValueTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

// A miss returns false without writing the output, whether the table is empty or holds other
// names; the empty name also misses until it is set.
TEST(ValueTable, MissingNameLeavesOutputAlone) {
    ValueTable table;
    int number = 42;
    std::string text = "preset";
    EXPECT_FALSE(table.getInt("server", number));
    EXPECT_FALSE(table.getString("server", text));
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, "preset");

    table.setInt("a", 1);
    EXPECT_FALSE(table.getString("b", text));
    EXPECT_FALSE(table.getInt("", number));
    EXPECT_EQ(text, "preset");
    EXPECT_EQ(number, 42);
}

TEST(ValueTable, OneEntryHoldsBothKinds) {
    ValueTable table;
    table.setString("server", "http://a/");
    int number = 7;
    // Reading an entry as an integer succeeds even when only its string was set, and it overwrites
    // the caller's 7.
    ASSERT_TRUE(table.getInt("server", number));
    EXPECT_EQ(number, 0); // an entry set only as a string reads as 0

    table.setInt("server", 5);
    std::string text;
    ASSERT_TRUE(table.getString("server", text));
    EXPECT_EQ(text, "http://a/"); // the integer setter keeps the string
    ASSERT_TRUE(table.getInt("server", number));
    EXPECT_EQ(number, 5);

    // The reverse also holds: an entry set only as an integer reads back as an empty string and
    // replaces "preset".
    table.setInt("userid", 9);
    text = "preset";
    ASSERT_TRUE(table.getString("userid", text));
    EXPECT_EQ(text, "");
}

// Names are compared exactly, with no case folding, so the three spellings make three entries that
// keep their own values.
TEST(ValueTable, NamesDifferingInCaseAreDifferentEntries) {
    ValueTable table;
    table.setInt("debugMode", 1);
    table.setInt("debugmode", 2);
    table.setInt("DebugMode", 3);
    int number = 0;
    ASSERT_TRUE(table.getInt("debugMode", number));
    EXPECT_EQ(number, 1);
    ASSERT_TRUE(table.getInt("debugmode", number));
    EXPECT_EQ(number, 2);
    ASSERT_TRUE(table.getInt("DebugMode", number));
    EXPECT_EQ(number, 3);
}

// Binary search only works when the order is right; bytes above 0x7F sort after ASCII (unsigned),
// and a prefix sorts before the longer name. Find every name after inserting in random orders.
TEST(ValueTable, FindsEveryNameWhateverTheInsertionOrder) {
    std::vector<std::string> names = {"",
                                      "a",
                                      "ab",
                                      "abc",
                                      "b",
                                      "Z",
                                      "\x7f",
                                      "\x80",
                                      "\xff",
                                      "\xc3\xa9",
                                      "size_mf_width",
                                      "size_mf_height",
                                      "size_mf_barheight",
                                      "validLogin",
                                      "userid",
                                      "loginError"};
    // Seed 3 makes the fifty shuffles the same on every run, so a round number reported by a
    // failure can be reproduced.
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        ValueTable table;
        for (size_t i = 0; i < names.size(); ++i) {
            table.setInt(names[i], static_cast<int>(i));
            // every name inserted so far is found with its value
            for (size_t j = 0; j <= i; ++j) {
                int number = -1;
                ASSERT_TRUE(table.getInt(names[j], number)) << "round " << round;
                ASSERT_EQ(number, static_cast<int>(j));
            }
        }
        int number = -1;
        // Each probe falls in a gap between stored names: "aa" between "a" and "ab", "\x81"
        // between "\x80" and "\xc3\xa9", and a lone NUL byte just after the empty name.
        EXPECT_FALSE(table.getInt("aa", number));
        EXPECT_FALSE(table.getInt("\x81", number));
        EXPECT_FALSE(table.getInt(std::string(1, '\0'), number));
    }
}
