#pragma once
// The system's own check of a program file's code signature (Authenticode on Windows): the
// signature fits the file's bytes, its certificate chain is one the system trusts, and the signer
// is the publisher. Systems without such a check for files say so, and the publisher's detached
// signature alone decides.
#include <iosfwd>
#include <string>

enum class SystemSignature : int {
    Trusted = 0,       // signed by `publisher`, and the system accepts the signature
    Unsigned = 1,      // the file carries no signature
    Refused = 2,       // a signature that does not fit, an untrusted chain, or another signer
    NoSystemCheck = 3, // the system has no check of its own (Linux)
};
// The value's name ("Trusted"), for logs and test messages; "?" for a value outside the list.
const char* systemSignatureName(SystemSignature value);
// What GoogleTest prints for a value: its name and number.
void PrintTo(SystemSignature value, std::ostream* out);

// Checks the file at `path`; `publisher` is the signer's name as the certificate shows it (its
// common name).
SystemSignature checkSystemSignature(const std::string& path, const std::string& publisher);
