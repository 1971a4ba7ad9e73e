/*
 * Builds a fixed set of test certificates and keys in a temporary folder with OpenSSL's library,
 * all during construction. A Maker generates one EC key per call and signs one certificate with
 * it. It writes both as PEM files and hands back the key and certificate objects so later calls
 * can sign with them. TestCertificates::make calls it in a required order: both CAs, then the
 * server certificates each CA issues, then a self-signed one, storing each path in the public
 * members. The first failure stops the chain, and the constructor turns OpenSSL's queued errors
 * into error().
 */
#include "support/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <utility>

namespace hltest {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

// Each certificate's extensions, as a configuration file of the openssl command writes them.
using Extensions = std::vector<std::pair<int, std::string>>;

// "hash" derives a CA's subject key identifier from its public key, which the issued certificates'
// "keyid" authority identifier then copies.
const Extensions kCaExtensions = {{NID_basic_constraints, "critical, CA:TRUE"},
                                  {NID_key_usage, "critical, keyCertSign, cRLSign"},
                                  {NID_subject_key_identifier, "hash"}};
const Extensions kServerExtensions = {
    {NID_basic_constraints, "CA:FALSE"},  {NID_key_usage, "critical, digitalSignature"},
    {NID_ext_key_usage, "serverAuth"},    {NID_subject_alt_name, "DNS:localhost, IP:127.0.0.1"},
    {NID_subject_key_identifier, "hash"}, {NID_authority_key_identifier, "keyid"}};
const Extensions kSelfSignedExtensions = {{NID_basic_constraints, "CA:FALSE"},
                                          {NID_key_usage, "critical, digitalSignature"},
                                          {NID_ext_key_usage, "serverAuth"},
                                          {NID_subject_alt_name, "DNS:localhost, IP:127.0.0.1"}};

// A server certificate of the test CA with another name than "localhost" (or none).
Extensions namedServer(const std::string& alternativeName) {
    // Unlike kServerExtensions these carry no subject key identifier, and an empty alternativeName
    // leaves out the alternative names, so only the common name names a host.
    Extensions extensions = {{NID_basic_constraints, "CA:FALSE"},
                             {NID_key_usage, "critical, digitalSignature"},
                             {NID_ext_key_usage, "serverAuth"}};
    if (!alternativeName.empty()) {
        extensions.emplace_back(NID_subject_alt_name, alternativeName);
    }
    extensions.emplace_back(NID_authority_key_identifier, "keyid");
    return extensions;
}

// Validity as seconds from now, or as a fixed time ("20200101000000Z").
struct Validity {
    std::string from;  // empty: now
    std::string until; // empty: ten years from now
};

// serial_ grows by one per make call, so the certificates of one Maker get distinct serials: "ca"
// the starting value, "otherca" the next, and so on.
class Maker {
public:
    explicit Maker(const TempDir& dir) : dir_(dir) {}

    // A new key and its certificate, signed by `issuer` (null: by itself), written as
    // <name>.pem and <name>.key.
    bool make(const std::string& name, const std::string& commonName, const Extensions& extensions,
              const Validity& validity, const Key* issuerKey, const Certificate* issuer, Key& key,
              Certificate& certificate, CertificateFiles& files) {
        key.reset(EVP_EC_gen("P-256"));
        certificate.reset(X509_new());
        if (!key || !certificate) {
            return false;
        }
        X509* made = certificate.get();
        // The value 2 selects X.509 version 3, which extensions require.
        X509_set_version(made, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(made), serial_++);
        X509_NAME* subject = X509_get_subject_name(made);
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                   -1, 0);
        // With no issuer the certificate signs itself: signer and signing key are the ones just
        // made, so its issuer name equals its subject name.
        X509* signer = issuer != nullptr ? issuer->get() : made;
        EVP_PKEY* signingKey = issuerKey != nullptr ? issuerKey->get() : key.get();
        X509_set_issuer_name(made, X509_get_subject_name(signer));
        // Without fixed times the certificate is valid from now for 3650 × 24 × 3600 = 315,360,000
        // seconds, ten 365-day years.
        if (!setTime(X509_getm_notBefore(made), validity.from, 0) ||
            !setTime(X509_getm_notAfter(made), validity.until, 3650L * 24 * 3600) ||
            X509_set_pubkey(made, key.get()) != 1) {
            return false;
        }
        // The public key must be set before this: "hash" is computed from it. The context names
        // signer as issuer so "keyid" can read the signer's subject key identifier.
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, signer, made, nullptr, nullptr, 0);
        for (const auto& [nid, value] : extensions) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
            // X509_add_ext stores its own copy, so the extension is freed on success as well as on
            // failure.
            if (extension == nullptr || X509_add_ext(made, extension, -1) != 1) {
                X509_EXTENSION_free(extension);
                return false;
            }
            X509_EXTENSION_free(extension);
        }
        if (X509_sign(made, signingKey, EVP_sha256()) == 0) {
            return false;
        }
        files.cert = dir_.file(name + ".pem");
        files.key = dir_.file(name + ".key");
        // The key is written without a cipher or passphrase so tests can load it directly; &&
        // skips the key file when the certificate write fails.
        return writePem(files.cert, [&](BIO* out) { return PEM_write_bio_X509(out, made); }) &&
               writePem(files.key, [&](BIO* out) {
                   return PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr,
                                                   nullptr);
               });
    }

private:
    // A non-empty fixed string is parsed as an ASN.1 time; otherwise the time is now shifted by
    // fromNow seconds.
    static bool setTime(ASN1_TIME* time, const std::string& fixed, long fromNow) {
        if (!fixed.empty()) {
            return ASN1_TIME_set_string_X509(time, fixed.c_str()) == 1;
        }
        return X509_gmtime_adj(time, fromNow) != nullptr;
    }

    // The BIO is freed whatever write returned; the result holds only when write returned 1 and
    // the file closed cleanly.
    template <typename Write> static bool writePem(const std::string& path, Write write) {
        BIO* out = BIO_new_file(path.c_str(), "wb");
        if (out == nullptr) {
            return false;
        }
        const bool written = write(out) == 1;
        return BIO_free(out) == 1 && written;
    }

    const TempDir& dir_;
    long serial_ = 0x1000;
};

} // namespace

TestCertificates::TestCertificates() {
    // make is not called when the temporary folder could not be made.
    ok_ = !dir_.path().empty() && make();
    if (!ok_) {
        error_ = "making the test certificates failed:";
        unsigned long code = 0;
        // Drains every error queued on this thread; when OpenSSL queued none, error() is just the
        // prefix.
        while ((code = ERR_get_error()) != 0) {
            char text[256];
            ERR_error_string_n(code, text, sizeof text);
            error_ += std::string(" ") + text;
        }
    }
}

bool TestCertificates::make() {
    Maker maker(dir_);
    Key caKey(nullptr, EVP_PKEY_free);
    Key otherCaKey(nullptr, EVP_PKEY_free);
    Certificate ca(nullptr, X509_free);
    Certificate otherCaCertificate(nullptr, X509_free);
    CertificateFiles caFiles;
    CertificateFiles otherCaFiles;
    // The CAs come first because every later certificate is signed with one of their keys, so
    // these four objects must outlive the loop.
    if (!maker.make("ca", "Horalux test ca", kCaExtensions, {}, nullptr, nullptr, caKey, ca,
                    caFiles) ||
        !maker.make("otherca", "Horalux test otherca", kCaExtensions, {}, nullptr, nullptr,
                    otherCaKey, otherCaCertificate, otherCaFiles)) {
        return false;
    }
    caCert = caFiles.cert;
    otherCaCert = otherCaFiles.cert;

    const Validity always = {"20200101000000Z", "20491231235959Z"};
    const Validity past = {"20200101000000Z", "20201231235959Z"};
    struct Issued {
        const char* name;
        const char* commonName;
        Extensions extensions;
        Validity validity;
        bool byOtherCa;
        // A reference to one of this object's members, so each make call fills that member's paths
        // directly.
        CertificateFiles& files;
    };
    // Every name must differ: all files share one folder and writePem truncates an existing file.
    const Issued issued[] = {
        {"valid", "localhost", kServerExtensions, always, false, valid},
        {"expired", "localhost", kServerExtensions, past, false, expired},
        {"otherca-server", "localhost", kServerExtensions, always, true, otherCa},
        {"wronghost", "wrong.example", namedServer("DNS:wrong.example"), always, false, wrongHost},
        {"cnonly", "localhost", namedServer(""), always, false, commonNameOnly},
        {"partialwildcard", "localhost", namedServer("DNS:f*.example.test"), always, false,
         partialWildcard},
        {"wildcard", "localhost", namedServer("DNS:*.example.test"), always, false, wildcard},
    };
    for (const Issued& one : issued) {
        Key key(nullptr, EVP_PKEY_free);
        Certificate certificate(nullptr, X509_free);
        // byOtherCa picks key and certificate from the same CA, so issuer name and signature
        // always match.
        if (!maker.make(one.name, one.commonName, one.extensions, one.validity,
                        one.byOtherCa ? &otherCaKey : &caKey,
                        one.byOtherCa ? &otherCaCertificate : &ca, key, certificate, one.files)) {
            return false;
        }
    }
    Key key(nullptr, EVP_PKEY_free);
    Certificate certificate(nullptr, X509_free);
    // The self-signed certificate's key and certificate objects are dropped once its files are
    // written.
    return maker.make("selfsigned", "localhost", kSelfSignedExtensions, {}, nullptr, nullptr, key,
                      certificate, selfSigned);
}

} // namespace hltest
