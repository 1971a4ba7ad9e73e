// TLS over Winsock against a loopback server with certificates made at test time: the
// installation's cacert.pem is trusted, and so is a root the user's system store holds.
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <wincrypt.h>

#include <string>

namespace {

const char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

const hltest::TestCertificates& certificates() {
    static const hltest::TestCertificates made;
    return made;
}

// One GET over TLS to the server; the connect's result, and the body when it connected.
ConnectionResult exchange(int port, std::string& body) {
    HttpConnection connection;
    const ConnectionResult connected = connection.connect("localhost", port, true);
    if (connected != ConnectionResult::Ok) {
        return connected;
    }
    HttpRequest request("localhost", HttpRequest::Get, "/webservice/hlwsdl.php?wsdl");
    HttpResponse response;
    if (connection.send(request) == ConnectionResult::Ok &&
        connection.receive(response) == ConnectionResult::Ok) {
        body = response.body();
    }
    return connected;
}

// The test CA added to the current user's "ROOT" store, as a company's root is (the prefix is
// thrown away after the test program).
bool addToUsersRootStore(const std::string& pemFile) {
    BIO* in = BIO_new_file(pemFile.c_str(), "rb");
    X509* certificate = in != nullptr ? PEM_read_bio_X509(in, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(in);
    unsigned char* der = nullptr;
    const int size = certificate != nullptr ? i2d_X509(certificate, &der) : -1;
    X509_free(certificate);
    if (size <= 0) {
        return false;
    }
    HCERTSTORE store = ::CertOpenSystemStoreW(0, L"ROOT");
    const bool added =
        store != nullptr &&
        ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der, static_cast<DWORD>(size),
                                           CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    OPENSSL_free(der);
    if (store != nullptr) {
        ::CertCloseStore(store, 0);
    }
    return added;
}

} // namespace

TEST(WindowsTls, ExchangeWithTheInstallationsBundle) {
    ASSERT_TRUE(certificates().ok()) << certificates().error();
    hltest::TempDir installation;
    ASSERT_TRUE(hltest::writeFile(installation.file("cacert.pem"),
                                  hltest::readFile(certificates().caCert)));
    hltest::ScopedWorkingDirectory inInstallation(installation.path());
    struct Case {
        const hltest::CertificateFiles& identity;
        ConnectionResult expected;
    } cases[] = {
        {certificates().valid, ConnectionResult::Ok},
        {certificates().otherCa, ConnectionResult::CertificateRejected},
        {certificates().expired, ConnectionResult::CertificateRejected},
        {certificates().wrongHost, ConnectionResult::CertificateRejected},
    };
    for (const Case& c : cases) {
        hltest::ScriptedServer server(hltest::ScriptedExchange::replyWith(kReply),
                                      {c.identity.cert, c.identity.key});
        ASSERT_TRUE(server.ok());
        std::string body;
        EXPECT_EQ(exchange(server.port(), body), c.expected) << c.identity.cert;
        if (c.expected == ConnectionResult::Ok) {
            EXPECT_EQ(body, "ok");
            EXPECT_EQ(server.request().rfind("GET /webservice/hlwsdl.php?wsdl HTTP/1.1\r\n", 0),
                      0u);
        }
    }
}

// Without cacert.pem nothing verifies, until the user's system store holds the CA.
TEST(WindowsTls, RootsOfTheSystemStoreAreTrustedToo) {
    ASSERT_TRUE(certificates().ok()) << certificates().error();
    hltest::TempDir installation; // no cacert.pem
    hltest::ScopedWorkingDirectory inInstallation(installation.path());
    hltest::ScriptedServer refused(hltest::ScriptedExchange::replyWith(kReply),
                                   {certificates().valid.cert, certificates().valid.key});
    std::string body;
    EXPECT_EQ(exchange(refused.port(), body), ConnectionResult::CertificateRejected);

    ASSERT_TRUE(addToUsersRootStore(certificates().caCert));
    // The context is kept while the bundle stays as it is; a bundle that appears makes a new one.
    ASSERT_TRUE(hltest::writeFile(installation.file("cacert.pem"),
                                  hltest::readFile(certificates().otherCaCert)));
    hltest::ScriptedServer trusted(hltest::ScriptedExchange::replyWith(kReply),
                                   {certificates().valid.cert, certificates().valid.key});
    EXPECT_EQ(exchange(trusted.port(), body), ConnectionResult::Ok);
    EXPECT_EQ(body, "ok");
    // The bundle's own CA is still trusted beside the system's.
    hltest::ScriptedServer bundled(hltest::ScriptedExchange::replyWith(kReply),
                                   {certificates().otherCa.cert, certificates().otherCa.key});
    EXPECT_EQ(exchange(bundled.port(), body), ConnectionResult::Ok);
}
