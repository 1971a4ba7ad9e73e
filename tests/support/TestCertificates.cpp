#include "support/TestCertificates.h"

#include <filesystem>

namespace hltest {

namespace {

const char* const kConfig = R"([ req ]
distinguished_name = dn
prompt = no
[ dn ]
CN = Horalux test

[ ca_ext ]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash

[ server_ext ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid

[ self_ext ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1

[ wronghost_ext ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:wrong.example
authorityKeyIdentifier = keyid

[ cnonly_ext ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
authorityKeyIdentifier = keyid

[ partialwildcard_ext ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:f*.example.test
authorityKeyIdentifier = keyid

[ wildcard_ext ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:*.example.test
authorityKeyIdentifier = keyid

[ ca ]
default_ca = signing

[ signing ]
database = index.txt
new_certs_dir = issued
serial = serial
default_md = sha256
policy = any_name
unique_subject = no
copy_extensions = none
email_in_dn = no

[ any_name ]
commonName = supplied
)";

const std::vector<std::string> kNewEcKey = {"-newkey", "ec", "-pkeyopt",
                                            "ec_paramgen_curve:prime256v1", "-nodes"};

} // namespace

TestCertificates::TestCertificates() {
    ok_ = !dir_.path().empty() && make();
}

bool TestCertificates::run(const std::vector<std::string>& argv) {
    const std::string log = dir_.file("openssl.log");
    if (runProgram(argv, log, dir_.path()) == 0) {
        return true;
    }
    error_ = "openssl failed: " + readFile(log);
    return false;
}

bool TestCertificates::issue(const std::string& ca, const std::string& name,
                             const std::string& extensions, const std::string& startDate,
                             const std::string& endDate, CertificateFiles& out) {
    out.cert = dir_.file(name + ".pem");
    out.key = dir_.file(name + ".key");
    std::vector<std::string> request = {"openssl", "req", "-new", "-config", "openssl.cnf"};
    request.insert(request.end(), kNewEcKey.begin(), kNewEcKey.end());
    request.insert(request.end(),
                   {"-keyout", out.key, "-out", name + ".csr", "-subj",
                    "/CN=" + std::string(name == "wronghost" ? "wrong.example" : "localhost")});
    return run(request) &&
           run({"openssl",    "ca",        "-batch",   "-notext",     "-config",     "openssl.cnf",
                "-cert",      ca + ".pem", "-keyfile", ca + ".key",   "-in",         name + ".csr",
                "-out",       out.cert,    "-extfile", "openssl.cnf", "-extensions", extensions,
                "-startdate", startDate,   "-enddate", endDate});
}

bool TestCertificates::make() {
    std::filesystem::create_directories(dir_.file("issued"));
    if (!writeFile(dir_.file("openssl.cnf"), kConfig) || !writeFile(dir_.file("index.txt"), "") ||
        !writeFile(dir_.file("serial"), "1000\n")) {
        return false;
    }

    for (const char* ca : {"ca", "otherca"}) {
        std::vector<std::string> argv = {"openssl",     "req",         "-x509",  "-new",  "-config",
                                         "openssl.cnf", "-extensions", "ca_ext", "-days", "3650"};
        argv.insert(argv.end(), kNewEcKey.begin(), kNewEcKey.end());
        argv.insert(argv.end(),
                    {"-keyout", std::string(ca) + ".key", "-out", std::string(ca) + ".pem", "-subj",
                     std::string("/CN=Horalux test ") + ca});
        if (!run(argv)) {
            return false;
        }
    }
    caCert = dir_.file("ca.pem");
    otherCaCert = dir_.file("otherca.pem");

    const std::string from = "20200101000000Z";
    const std::string until = "20491231235959Z";
    if (!issue("ca", "valid", "server_ext", from, until, valid) ||
        !issue("ca", "expired", "server_ext", from, "20201231235959Z", expired) ||
        !issue("otherca", "otherca-server", "server_ext", from, until, otherCa) ||
        !issue("ca", "wronghost", "wronghost_ext", from, until, wrongHost) ||
        !issue("ca", "cnonly", "cnonly_ext", from, until, commonNameOnly) ||
        !issue("ca", "partialwildcard", "partialwildcard_ext", from, until, partialWildcard) ||
        !issue("ca", "wildcard", "wildcard_ext", from, until, wildcard)) {
        return false;
    }

    selfSigned.cert = dir_.file("selfsigned.pem");
    selfSigned.key = dir_.file("selfsigned.key");
    std::vector<std::string> argv = {"openssl",     "req",         "-x509",    "-new",  "-config",
                                     "openssl.cnf", "-extensions", "self_ext", "-days", "3650"};
    argv.insert(argv.end(), kNewEcKey.begin(), kNewEcKey.end());
    argv.insert(argv.end(),
                {"-keyout", selfSigned.key, "-out", selfSigned.cert, "-subj", "/CN=localhost"});
    return run(argv);
}

} // namespace hltest
