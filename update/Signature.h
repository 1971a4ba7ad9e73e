#pragma once
// The publisher's signature of a release: a detached Ed25519 signature (64 bytes, as
// "openssl pkeyutl -sign -rawin" writes it) over the installer's exact bytes, checked against the
// publisher's public key, a PEM file shipped with the installation.
#include <iosfwd>
#include <string_view>

enum class SignatureCheck : int {
    Valid = 0,
    KeyUnusable = 1, // the key text is not a PEM Ed25519 public key
    Malformed = 2,   // the signature is not 64 bytes
    Mismatch = 3,    // the signature does not belong to these bytes and this key
};
// The value's name ("Valid"), for logs and test messages; "?" for a value outside the list.
const char* signatureCheckName(SignatureCheck value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(SignatureCheck value, std::ostream* out);

// Whether the text is a PEM Ed25519 public key.
bool isSigningKey(std::string_view publicKeyPem);

SignatureCheck verifySignature(std::string_view publicKeyPem, std::string_view data,
                               std::string_view signature);
