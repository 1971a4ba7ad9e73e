#pragma once
// Certificates made at test time with OpenSSL's library (so the Windows tests make them too), as
// PEM files in a temporary folder that lives as long as the object. All keys are EC P-256; every
// server certificate names "localhost".
#include "support/TestSupport.h"

#include <string>

namespace hltest {

struct CertificateFiles {
    std::string cert; // PEM certificate file
    std::string key;  // PEM private key file
};

class TestCertificates {
public:
    TestCertificates(); // makes them; check ok()
    bool ok() const { return ok_; }
    // What went wrong (OpenSSL's errors) when !ok().
    const std::string& error() const { return error_; }

    // The test CA's certificate: put it into "cacert.pem" to trust the certificates below.
    std::string caCert;
    // From the test CA, for DNS "localhost" and IP 127.0.0.1, valid from 2020 to 2049.
    CertificateFiles valid;
    // From the test CA, same names, valid only during 2020 (made with `openssl ca`).
    CertificateFiles expired;
    // Self-signed, same names.
    CertificateFiles selfSigned;
    // From another CA (not the test CA), same names.
    CertificateFiles otherCa;
    std::string otherCaCert;
    // From the test CA for "wrong.example" only.
    CertificateFiles wrongHost;
    // From the test CA, naming "localhost" only in its common name (no alternative names).
    CertificateFiles commonNameOnly;
    // From the test CA for the partial wildcard "f*.example.test".
    CertificateFiles partialWildcard;
    // From the test CA for the wildcard "*.example.test".
    CertificateFiles wildcard;

    const std::string& dir() const { return dir_.path(); }

private:
    bool make();

    TempDir dir_;
    bool ok_ = false;
    std::string error_;
};

} // namespace hltest
