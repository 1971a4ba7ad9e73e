#include "config/Credentials.h"

#include "config/Base64.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

namespace {

const std::string kUserKey = "Rw8kTq2mVx5nLp7c";
const std::string kPasswordKey = "Gd4hYs9bNf3jKz6u";

// Undoes the stored form independently: Base64, then XOR with the key; the plain text sits
// between two six-byte pads.
std::string middleOf(const std::string& stored, const std::string& key) {
    std::string bytes = base64Decode(stored.substr(4));
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % 16]);
    }
    return bytes.substr(6, bytes.size() - 12);
}

class CredentialsTest : public ::testing::Test {
protected:
    ScratchHome home_; // no installation: the default keys apply
};

} // namespace

TEST_F(CredentialsTest, StoredFormIsTagAndBase64OfPaddedXor) {
    const std::string plains[] = {
        "", "j", "jansen", "p@ss w0rd!", "caf\xc3\xa9 \xff", std::string("nul\0inside", 10)};
    for (const std::string& plain : plains) {
        std::string user = scrambleUserName(plain);
        std::string password = scramblePassword(plain);
        EXPECT_EQ(user.substr(0, 4), "hlpu");
        EXPECT_EQ(password.substr(0, 4), "hlpp");
        EXPECT_EQ(middleOf(user, kUserKey), plain);
        EXPECT_EQ(middleOf(password, kPasswordKey), plain);
        EXPECT_EQ(unscrambleUserName(user), plain);
        EXPECT_EQ(unscramblePassword(password), plain);
        // nothing of the plain text shows
        if (plain.size() > 2) {
            EXPECT_EQ(user.find(plain), std::string::npos);
        }
    }
}

TEST_F(CredentialsTest, EmptyPlainTextGivesSixteenBase64Characters) {
    std::string stored = scrambleUserName("");
    EXPECT_EQ(stored.size(), 4u + 16u);
    EXPECT_EQ(stored.find('='), std::string::npos);
    EXPECT_EQ(unscrambleUserName(stored), "");
}

TEST_F(CredentialsTest, PaddingDependsOnLength) {
    for (size_t length = 0; length < 12; ++length) {
        std::string stored = scramblePassword(std::string(length, 'x'));
        size_t padding = stored.size() - stored.find_last_not_of('=') - 1;
        EXPECT_EQ(padding, (3 - (12 + length) % 3) % 3) << length;
    }
}

TEST_F(CredentialsTest, RoundTripsEveryByteIncludingOnesThatXorToNul) {
    // Each position holds the key byte itself, so the XOR gives NUL bytes throughout.
    std::string nulMaker = kUserKey.substr(6) + kUserKey + kUserKey;
    EXPECT_EQ(unscrambleUserName(scrambleUserName(nulMaker)), nulMaker);
    std::string every;
    for (int c = 0; c < 256; ++c) {
        every += static_cast<char>(c);
    }
    EXPECT_EQ(unscrambleUserName(scrambleUserName(every)), every);
    EXPECT_EQ(unscramblePassword(scramblePassword(every)), every);
}

TEST_F(CredentialsTest, UntaggedOrOtherKindValuesGoThroughTheLegacyForm) {
    EXPECT_EQ(unscrambleUserName(""), "");
    EXPECT_EQ(unscramblePassword("hlp"), "eim"); // too short for a tag
    // Each byte lowered by the offset (3), modulo 256; 0x80 to 0x83 are dropped.
    EXPECT_EQ(unscrambleUserName("mdqvhq"), "jansen");
    EXPECT_EQ(unscrambleUserName(std::string("\x80"
                                             "d\x81\x82\x83\x84\x02",
                                             7)),
              std::string("a\x81\xff", 3));
    // A value typed in by hand comes back altered.
    EXPECT_EQ(unscramblePassword("secret"), "pb`obq");
    // A password value is not a user name and the other way round.
    std::string password = scramblePassword("geheim");
    std::string legacy;
    for (char c : password) {
        legacy += static_cast<char>(c - 3);
    }
    EXPECT_EQ(unscrambleUserName(password), legacy);
}

TEST_F(CredentialsTest, DamagedTaggedValuesGiveSomeTextWithoutFailing) {
    EXPECT_EQ(unscrambleUserName("hlpu"), "");
    EXPECT_EQ(unscrambleUserName("hlpu===="), "");
    // Eight decoded bytes: the first six go, two stay.
    std::string eight = "hlpu" + base64Encode("12345678");
    EXPECT_EQ(unscrambleUserName(eight).size(), 2u);
    // Six bytes: all go.
    EXPECT_EQ(unscrambleUserName("hlpu" + base64Encode("123456")), "");
    EXPECT_EQ(unscrambleUserName("hlpu" + base64Encode("12345")).size(), 5u);
    EXPECT_EQ(unscrambleUserName("hlpu!!not base64"), "");
}

TEST_F(CredentialsTest, KeysComeFromTheInstallation) {
    const std::string userKey = "AAAAbbbbCCCCdddd";
    ScratchHome::writeFile(home_.machineWideFile(),
                           "[Horalux]\nuserNameScramblingKey=" + userKey + "\n");
    std::string stored = scrambleUserName("jansen");
    EXPECT_EQ(middleOf(stored, userKey), "jansen");
    EXPECT_EQ(unscrambleUserName(stored), "jansen");
    // A value stored with another key reads back garbled, not as an error.
    EXPECT_NE(unscrambleCredential(CredentialKind::UserName, stored, kUserKey), "jansen");
    // The password key keeps its default.
    EXPECT_EQ(middleOf(scramblePassword("pw"), kPasswordKey), "pw");
    // An explicit empty key means the default key.
    EXPECT_EQ(scrambleCredential(CredentialKind::Password, "pw", ""),
              scrambleCredential(CredentialKind::Password, "pw", kPasswordKey));
}
