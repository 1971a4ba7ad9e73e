/*
 * Checks a detached Ed25519 signature with OpenSSL. readPublicKey turns PEM text into a key only
 * when it is an Ed25519 public key, and both isSigningKey and verifySignature go through it. Each
 * OpenSSL object is held by a unique_ptr with its matching free function, so every early return
 * releases whatever was already made.
 */
#include "update/Signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <climits>
#include <memory>
#include <ostream>

namespace {

constexpr std::size_t kEd25519SignatureBytes = 64;

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyFree> readPublicKey(std::string_view pem) {
    // BIO_new_mem_buf takes an int length, so a longer text cannot be passed and counts as no key.
    if (pem.size() > INT_MAX) {
        return nullptr;
    }
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        return nullptr;
    }
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // Any other key type, RSA for example, is refused here, so the digest-less verifier set up
    // below only ever meets Ed25519 keys.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        return nullptr;
    }
    return key;
}

} // namespace

bool isSigningKey(std::string_view publicKeyPem) {
    return readPublicKey(publicKeyPem) != nullptr;
}

SignatureCheck verifySignature(std::string_view publicKeyPem, std::string_view data,
                               std::string_view signature) {
    auto key = readPublicKey(publicKeyPem);
    if (!key) {
        return SignatureCheck::KeyUnusable;
    }
    // Checked before any verifier is set up: a 63- or 65-byte signature gives Malformed rather
    // than Mismatch.
    if (signature.size() != kEd25519SignatureBytes) {
        return SignatureCheck::Malformed;
    }
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // Ed25519 signs the message itself, in one pass, without a separate digest.
    if (!context ||
        EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return SignatureCheck::KeyUnusable;
    }
    const int verified = EVP_DigestVerify(
        context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
        reinterpret_cast<const unsigned char*>(data.data()), data.size());
    // EVP_DigestVerify gives 1 on success and 0 or a negative value otherwise; every result but 1,
    // an internal error included, is reported as Mismatch.
    return verified == 1 ? SignatureCheck::Valid : SignatureCheck::Mismatch;
}

const char* signatureCheckName(SignatureCheck value) {
    switch (value) {
    case SignatureCheck::Valid:
        return "Valid";
    case SignatureCheck::KeyUnusable:
        return "KeyUnusable";
    case SignatureCheck::Malformed:
        return "Malformed";
    case SignatureCheck::Mismatch:
        return "Mismatch";
    }
    return "?";
}

// Prints, for example, Mismatch (3).
void PrintTo(SignatureCheck value, std::ostream* out) {
    *out << signatureCheckName(value) << " (" << static_cast<int>(value) << ")";
}
