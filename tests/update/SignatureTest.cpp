// The publisher's signature with keys made in the test through OpenSSL, and a signature made by
// scripts/sign-release, as a release is signed.
#include "DemoUpdateHost.h"

#include "update/Signature.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

// The unique_ptr frees the key with EVP_PKEY_free; publicPem holds the public half as PEM.
struct KeyPair {
    std::string publicPem;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
};

KeyPair makeKey(const char* type) {
    KeyPair pair;
    // RSA key generation takes a bit size, here 2048; the other types take no size.
    pair.key.reset(std::string(type) == "RSA"
                       ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048})
                       : EVP_PKEY_Q_keygen(nullptr, nullptr, type));
    // BIO_get_mem_data points into the BIO's buffer, so the text is copied before BIO_free.
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, pair.key.get());
    char* data = nullptr;
    long length = BIO_get_mem_data(bio, &data);
    pair.publicPem.assign(data, static_cast<std::size_t>(length));
    BIO_free(bio);
    return pair;
}

// No digest is named, as Ed25519 signs the message itself. The first EVP_DigestSign reads the
// length needed, the second writes the signature, and resize trims it to the final length.
std::string sign(EVP_PKEY* key, const std::string& data) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key);
    std::size_t length = 0;
    auto bytes = reinterpret_cast<const unsigned char*>(data.data());
    EVP_DigestSign(context, nullptr, &length, bytes, data.size());
    std::string signature(length, '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length, bytes,
                   data.size());
    EVP_MD_CTX_free(context);
    signature.resize(length);
    return signature;
}

TEST(Signature, OnlyTheExactBytesWithThePublishersKeyVerify) {
    KeyPair publisher = makeKey("ED25519");
    KeyPair foreign = makeKey("ED25519");
    // The embedded NUL byte checks that all bytes are verified, not only those before it.
    const std::string installer = std::string("#!/bin/sh\necho installed\n") + '\0' + "payload";
    const std::string signature = sign(publisher.key.get(), installer);
    // Ed25519 signatures are 64 bytes.
    ASSERT_EQ(signature.size(), 64u);

    EXPECT_EQ(verifySignature(publisher.publicPem, installer, signature), SignatureCheck::Valid);
    std::string tampered = installer;
    // Flipping the low bit of the last byte is enough to fail.
    tampered.back() ^= 1;
    EXPECT_EQ(verifySignature(publisher.publicPem, tampered, signature), SignatureCheck::Mismatch);
    EXPECT_EQ(verifySignature(publisher.publicPem, installer + "x", signature),
              SignatureCheck::Mismatch);
    EXPECT_EQ(verifySignature(publisher.publicPem, installer.substr(0, 10), signature),
              SignatureCheck::Mismatch);
    EXPECT_EQ(verifySignature(foreign.publicPem, installer, signature), SignatureCheck::Mismatch);
    EXPECT_EQ(verifySignature(publisher.publicPem, installer, sign(foreign.key.get(), installer)),
              SignatureCheck::Mismatch);
    // Signatures of the wrong length (63, 65 and 0 bytes) are Malformed rather than Mismatch.
    EXPECT_EQ(verifySignature(publisher.publicPem, installer, signature.substr(0, 63)),
              SignatureCheck::Malformed);
    EXPECT_EQ(verifySignature(publisher.publicPem, installer, signature + '\0'),
              SignatureCheck::Malformed);
    EXPECT_EQ(verifySignature(publisher.publicPem, installer, ""), SignatureCheck::Malformed);
    // Empty data signed with the publisher's key also verifies.
    EXPECT_EQ(verifySignature(publisher.publicPem, "", sign(publisher.key.get(), "")),
              SignatureCheck::Valid);
}

TEST(Signature, OnlyAnEd25519PublicKeyIsAKey) {
    KeyPair rsa = makeKey("RSA");
    KeyPair ed448 = makeKey("ED448");
    const std::string data = "installer";
    // Any 64 bytes do, since the key is rejected first.
    const std::string signature(64, 'x');
    // RSA, Ed448, an empty string, a PEM frame with a bad body, and text that is not PEM are all
    // unusable.
    for (const std::string& key : {rsa.publicPem, ed448.publicPem, std::string(),
                                   std::string("-----BEGIN PUBLIC KEY-----\nAAAA\n"
                                               "-----END PUBLIC KEY-----\n"),
                                   std::string("not a key")}) {
        EXPECT_FALSE(isSigningKey(key)) << key;
        EXPECT_EQ(verifySignature(key, data, signature), SignatureCheck::KeyUnusable) << key;
    }
    EXPECT_TRUE(isSigningKey(makeKey("ED25519").publicPem));
}

TEST(Signature, SignReleaseScriptWritesWhatTheProgramVerifies) {
    const updatetest::DemoRelease& release = updatetest::demoRelease();
    // The signature written by sign-release must verify against the release's public key.
    const std::string key = hltest::readFile(release.publicKey());
    const std::string installer = hltest::readFile(release.installer());
    ASSERT_FALSE(installer.empty());
    EXPECT_EQ(verifySignature(key, installer, hltest::readFile(release.installer() + ".sig")),
              SignatureCheck::Valid);
    // The private key file is no public key.
    EXPECT_FALSE(isSigningKey(hltest::readFile(release.privateKey())));
}

} // namespace
