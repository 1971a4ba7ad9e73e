#include "config/Base64.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <random>

namespace {

// OpenSSL's encoder as an independent reference.
std::string referenceEncode(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

} // namespace

TEST(Base64, EncodesKnownValues) {
    struct Case {
        std::string plain, encoded;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"abcd", "YWJjZA=="},
        {std::string("\0\xff\xfe", 3), "AP/+"},
        {"user:pass", "dXNlcjpwYXNz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64Encode(c.plain), c.encoded) << c.encoded;
        EXPECT_EQ(base64Decode(c.encoded), c.plain) << c.encoded;
    }
}

TEST(Base64, MatchesOpenSslAndRoundTripsRandomBytes) {
    std::mt19937 random(7);
    for (int length = 0; length < 200; ++length) {
        std::string bytes(static_cast<size_t>(length), '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        std::string encoded = base64Encode(bytes);
        ASSERT_EQ(encoded, referenceEncode(bytes));
        ASSERT_EQ(base64Decode(encoded), bytes);
    }
}

TEST(Base64, DecodingStopsAtPaddingOrStrayCharacterAndDropsSingleLeftOver) {
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"YWJj=YWJj", "abc"},  // stops at the first "="
        {"YWJj YWJj", "abc"},  // and at a blank
        {"YWJj\nYWJj", "abc"}, // and at a line break
        {"YWJjZ", "abc"},      // one left-over character gives nothing
        {"YWJjZA", "abcd"},    // two give one byte
        {"YWJjZGU", "abcde"},  // three give two bytes
        {"=YWJj", ""},         // nothing before the "="
        {"YW-Jj", "a"},        // "-" is not in the alphabet: only "YW" counts
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base64Decode(c.text), c.bytes) << c.text;
    }
}
