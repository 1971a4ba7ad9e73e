// TLS connections against real servers (nginx, and the scripted server with TLS) with
// certificates made by openssl for this run; "cacert.pem" is read from the working directory.
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/NginxServer.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace {

using hltest::CertificateFiles;
using hltest::NginxOptions;
using hltest::NginxServer;
using hltest::ScriptedExchange;
using hltest::ScriptedServer;
using namespace std::chrono_literals;

const std::string kServiceAnswer = "<SOAP-ENV:Envelope>ok</SOAP-ENV:Envelope>";

// Fixture for every TLS test: the certificates are made once for the whole suite, while each test
// gets its own install directory with a fresh copy of the trusted CA bundle and runs with that
// directory as its working directory.
class HttpTlsTest : public testing::Test {
protected:
    // Certificate generation runs once per suite rather than per test; SetUp checks ok() so that a
    // generation failure fails each test with its error message instead of dereferencing a broken
    // set.
    static void SetUpTestSuite() { certificates_ = std::make_unique<hltest::TestCertificates>(); }
    static void TearDownTestSuite() { certificates_.reset(); }

    void SetUp() override {
        // An ASSERT in SetUp stops the test before its body runs.
        ASSERT_TRUE(certificates_->ok()) << certificates_->error();
        // Each test gets its own copy of the bundle, so tests that delete or rewrite it cannot
        // affect later tests.
        ASSERT_TRUE(hltest::writeFile(installDir_.file("cacert.pem"),
                                      hltest::readFile(certificates_->caCert)));
        // The working directory changes only after the bundle exists in the new directory; it
        // stays changed until TearDown resets the holder.
        workingDir_ = std::make_unique<hltest::ScopedWorkingDirectory>(installDir_.path());
    }
    void TearDown() override { workingDir_.reset(); }

    const hltest::TestCertificates& certs() const { return *certificates_; }

    // Starts nginx with the given certificate and key, answering with a fixed body. EXPECT is used
    // rather than ASSERT because gtest's ASSERT cannot be used in a function returning a value; a
    // server that failed to start is still returned, so the test goes on and fails at its
    // connection checks.
    static std::unique_ptr<NginxServer> nginxWith(const CertificateFiles& identity,
                                                  std::string body = kServiceAnswer) {
        NginxOptions options;
        options.certFile = identity.cert;
        options.keyFile = identity.key;
        options.fixedBody = std::move(body);
        auto server = std::make_unique<NginxServer>(options);
        EXPECT_TRUE(server->ok()) << server->errorLog();
        return server;
    }

    // Protected so that test bodies can remove or rewrite the bundle inside it.
    hltest::TempDir installDir_;

private:
    // Static, so the suite-wide set is shared by every test of the fixture.
    static std::unique_ptr<hltest::TestCertificates> certificates_;
    std::unique_ptr<hltest::ScopedWorkingDirectory> workingDir_;
};

std::unique_ptr<hltest::TestCertificates> HttpTlsTest::certificates_;

// connect, POST, receive on one connection; the codes of the three steps.
struct Outcome {
    // Empty for a step that did not run.
    std::optional<ConnectionResult> connect, send, receive;
    // The body as read by receive; stays empty when receive did not run.
    std::string body;
};

// Runs connect, send and receive in order and stops at the first step that does not give Ok. A
// failed connect returns at once without disconnect; a failed send skips receive but still
// disconnects. For example, a connect that gives CertificateRejected leaves send, receive and body
// empty.
Outcome postTo(HttpConnection& connection, const std::string& host, int port, bool wantTls,
               const std::string& body = "<q/>") {
    Outcome outcome;
    outcome.connect = connection.connect(host, port, wantTls);
    if (outcome.connect != ConnectionResult::Ok) {
        return outcome;
    }
    HttpRequest request(host, HttpRequest::Post, "/webservice/hlwsdl.php");
    request.setBody(body);
    outcome.send = connection.send(request);
    if (outcome.send == ConnectionResult::Ok) {
        HttpResponse response;
        outcome.receive = connection.receive(response);
        // Copied whether or not receive gave Ok.
        outcome.body = std::string(response.body());
    }
    // Every exchange that connected is closed here, so callers can expect isConnected() to be
    // false afterwards.
    connection.disconnect();
    return outcome;
}

// The valid certificate has to pass verification both when dialled by name and when dialled by
// address literal.
TEST_F(HttpTlsTest, ValidChainGivesAWorkingExchangeByNameAndByAddress) {
    auto nginx = nginxWith(certs().valid);
    for (const char* host : {"localhost", "127.0.0.1"}) {
        HttpConnection connection;
        Outcome outcome = postTo(connection, host, nginx->port(), true);
        EXPECT_EQ(outcome.connect, ConnectionResult::Ok) << host;
        EXPECT_EQ(outcome.send, ConnectionResult::Ok) << host;
        EXPECT_EQ(outcome.receive, ConnectionResult::Ok) << host;
        EXPECT_EQ(outcome.body, kServiceAnswer) << host;
        // postTo has already disconnected, so the connection must report that it is closed.
        EXPECT_FALSE(connection.isConnected());
    }
}

// Names are checked as browsers check them: only against the alternative names, and a wildcard
// only as a whole label. The server is dialled on loopback under a name of the example domain.
TEST_F(HttpTlsTest, HostNamesAreMatchedOnlyAgainstAlternativeNamesWithWholeWildcards) {
    struct Case {
        const char* name;
        CertificateFiles identity;
        std::string host;
        ConnectionResult expected;
    };
    for (const Case& c : {
             Case{"common name only", certs().commonNameOnly, "localhost",
                  ConnectionResult::CertificateRejected},
             Case{"partial wildcard", certs().partialWildcard, "foo.example.test",
                  ConnectionResult::CertificateRejected},
             Case{"whole-label wildcard", certs().wildcard, "foo.example.test",
                  ConnectionResult::Ok},
             Case{"wildcard below its level", certs().wildcard, "a.foo.example.test",
                  ConnectionResult::CertificateRejected},
         }) {
        auto nginx = nginxWith(c.identity);
        HttpConnection connection;
        // The TCP connection goes to loopback, while the name passed to connect is the one checked
        // against the certificate.
        connection.setDialHostForTesting("127.0.0.1");
        // Only the whole-label wildcard matched one label deep gives Ok; the other three cases are
        // rejected.
        EXPECT_EQ(connection.connect(c.host, nginx->port(), true), c.expected) << c.name;
        connection.disconnect();
    }
}

// Each bad certificate must be rejected both by name and by address. The same connection object is
// used for both attempts, so a rejected connect must leave it usable for another connect.
TEST_F(HttpTlsTest, RejectedCertificatesGiveCode4AndLeaveTheConnectionClosed) {
    struct Case {
        const char* name;
        CertificateFiles identity;
    };
    for (const Case& c :
         {Case{"wrong host", certs().wrongHost}, Case{"expired", certs().expired},
          Case{"self-signed", certs().selfSigned}, Case{"other CA", certs().otherCa}}) {
        auto nginx = nginxWith(c.identity);
        HttpConnection connection;
        EXPECT_EQ(connection.connect("localhost", nginx->port(), true),
                  ConnectionResult::CertificateRejected)
            << c.name;
        EXPECT_FALSE(connection.isConnected()) << c.name;
        // The address is checked against the certificate as the name is.
        EXPECT_EQ(connection.connect("127.0.0.1", nginx->port(), true),
                  ConnectionResult::CertificateRejected)
            << c.name << " by address";
        EXPECT_FALSE(connection.isConnected()) << c.name;
    }
}

TEST_F(HttpTlsTest, WithoutCaBundleNothingVerifies) {
    auto nginx = nginxWith(certs().valid);
    // std::remove returns 0 on success; the bundle disappears after nginx has started and before
    // any connect.
    ASSERT_EQ(std::remove(installDir_.file("cacert.pem").c_str()), 0);
    HttpConnection connection;
    EXPECT_EQ(connection.connect("localhost", nginx->port(), true),
              ConnectionResult::CertificateRejected);
    EXPECT_FALSE(connection.isConnected());
}

// The bundle is overwritten so that it holds only the other authority, which did not sign the
// server's certificate.
TEST_F(HttpTlsTest, ABundleWithOtherAuthoritiesDoesNotTrustTheServer) {
    auto nginx = nginxWith(certs().valid);
    ASSERT_TRUE(
        hltest::writeFile(installDir_.file("cacert.pem"), hltest::readFile(certs().otherCaCert)));
    HttpConnection connection;
    EXPECT_EQ(connection.connect("localhost", nginx->port(), true),
              ConnectionResult::CertificateRejected);
}

// Connections share one context while the bundle stays the same file: every change of the bundle
// between two connections counts for the next one, whether it is fresh or has been left alone
// long enough to be kept, and whichever way it changes.
TEST_F(HttpTlsTest, EveryChangeOfTheBundleCountsForTheNextConnection) {
    auto nginx = nginxWith(certs().valid);
    const std::string bundle = installDir_.file("cacert.pem");
    const std::string trusted = hltest::readFile(certs().caCert);
    const std::string other = hltest::readFile(certs().otherCaCert);
    hltest::TempDir elsewhere;
    ASSERT_TRUE(hltest::writeFile(elsewhere.file("cacert.pem"), other));
    std::unique_ptr<hltest::ScopedWorkingDirectory> movedTo;
    // Opening with in|out neither creates nor truncates the file, so the existing file is
    // overwritten from offset 0 and then cut to the new length. Only its content and size change;
    // the file itself stays the same.
    const auto rewriteInPlace = [&](const std::string& text) {
        std::ofstream out(bundle, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(0);
        out << text;
        out.close();
        std::filesystem::resize_file(bundle, text.size());
    };
    // Writes a separate file and renames it over the bundle, so the path then names a different
    // file with the new content.
    const auto replaceByRename = [&](const std::string& text) {
        ASSERT_TRUE(hltest::writeFile(bundle + ".new", text));
        std::filesystem::rename(bundle + ".new", bundle);
    };
    // Ages the bundle past the time a kept context needs: the later steps change a bundle whose
    // context has been kept.
    const auto settle = [] { std::this_thread::sleep_for(2500ms); };
    struct Step {
        const char* name;
        std::function<void()> change;
        ConnectionResult expected;
    };
    // The steps run in this order, and each one starts from the state the previous one left
    // behind. For example, "kept, unchanged" reuses the context aged by "left alone", and "back"
    // restores the working directory that the step before it changed.
    const Step steps[] = {
        {"fresh bundle", [] {}, ConnectionResult::Ok},
        {"rewritten in place with other authorities", [&] { rewriteInPlace(other); },
         ConnectionResult::CertificateRejected},
        {"removed", [&] { std::filesystem::remove(bundle); },
         ConnectionResult::CertificateRejected},
        {"written anew", [&] { ASSERT_TRUE(hltest::writeFile(bundle, trusted)); },
         ConnectionResult::Ok},
        {"left alone", settle, ConnectionResult::Ok},
        {"kept, unchanged", [] {}, ConnectionResult::Ok},
        {"kept, then rewritten in place", [&] { rewriteInPlace(other); },
         ConnectionResult::CertificateRejected},
        {"replaced by rename", [&] { replaceByRename(trusted); }, ConnectionResult::Ok},
        {"left alone again", settle, ConnectionResult::Ok},
        {"kept, then another working directory",
         [&] { movedTo = std::make_unique<hltest::ScopedWorkingDirectory>(elsewhere.path()); },
         ConnectionResult::CertificateRejected},
        {"back", [&] { movedTo.reset(); }, ConnectionResult::Ok},
        {"kept, then removed", [&] { std::filesystem::remove(bundle); },
         ConnectionResult::CertificateRejected},
    };
    // Each step applies its change before a new connection is made, so the change is what the
    // connect has to see.
    for (const Step& step : steps) {
        step.change();
        HttpConnection connection;
        const Outcome outcome = postTo(connection, "localhost", nginx->port(), true);
        EXPECT_EQ(outcome.connect, step.expected) << step.name;
        // Receive and body are checked only where connect should succeed; for rejected steps
        // postTo leaves them empty.
        if (step.expected == ConnectionResult::Ok) {
            EXPECT_EQ(outcome.receive, ConnectionResult::Ok) << step.name;
            EXPECT_EQ(outcome.body, kServiceAnswer) << step.name;
        }
    }
}

// The server answers the ClientHello with plain HTTP text, which is not a TLS record, so connect
// must give Failed rather than CertificateRejected.
TEST_F(HttpTlsTest, PlainServerOnTheTlsPortGivesFailed) {
    ScriptedExchange plain = ScriptedExchange::replyWith("HTTP/1.1 400 Bad Request\r\n\r\n");
    // readRequest is turned off so the server does not wait for an HTTP request that the client,
    // still in its handshake, never sends.
    plain.readRequest = false;
    ScriptedServer server(plain);
    HttpConnection connection;
    EXPECT_EQ(connection.connect("localhost", server.port(), true), ConnectionResult::Failed);
    EXPECT_FALSE(connection.isConnected());
}

// Set before connect, the receive timeout also bounds the wait for the handshake; otherwise
// connect would hang on the silent server.
TEST_F(HttpTlsTest, ServerThatNeverAnswersTheHandshakeGivesFailedAfterTheTimeout) {
    ScriptedExchange silent = ScriptedExchange::staySilent();
    silent.readRequest = false;
    ScriptedServer server(silent);
    HttpConnection connection;
    connection.setReceiveTimeout(200ms);
    EXPECT_EQ(connection.connect("localhost", server.port(), true), ConnectionResult::Failed);
}

// Serves a body of about 3 MB, first plain and then gzip-encoded by nginx; in both cases the
// received body must equal the uncompressed original.
TEST_F(HttpTlsTest, LargeAndGzipBodiesFromNginx) {
    std::string big;
    // Grows the body until it holds at least 3,000,000 bytes.
    for (int i = 0; big.size() < 3000000; ++i) {
        big += "<PROJECT id=\"" + std::to_string(i) + "\">Horalux</PROJECT>\n";
    }
    NginxOptions options;
    options.certFile = certs().valid.cert;
    options.keyFile = certs().valid.key;
    options.fixedBody = big;
    for (bool gzip : {false, true}) {
        options.gzip = gzip;
        NginxServer nginx(options);
        ASSERT_TRUE(nginx.ok()) << nginx.errorLog();
        HttpConnection connection;
        ASSERT_EQ(connection.connect("localhost", nginx.port(), true), ConnectionResult::Ok);
        HttpRequest request("localhost", HttpRequest::Get, "/any");
        ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
        HttpResponse response;
        ASSERT_EQ(connection.receive(response), ConnectionResult::Ok);
        std::string coding;
        // Content-Encoding must be present exactly when gzip is on, so the gzip case really was
        // decoded by the client.
        EXPECT_EQ(response.findHeader("Content-Encoding", coding), gzip);
        // A bare == is used rather than EXPECT_EQ, so a failure prints only the size and not
        // megabytes of body.
        EXPECT_TRUE(response.body() == big) << "gzip " << gzip << ", " << response.body().size();
    }
}

// The handshake succeeds because this scripted server speaks TLS; with no answer, receive must
// give up after 200 ms with Closed and drop the connection.
TEST_F(HttpTlsTest, SilentTlsServerEndsInClosedAfterTheReceiveTimeout) {
    ScriptedServer server(ScriptedExchange::staySilent(), {certs().valid.cert, certs().valid.key});
    HttpConnection connection;
    connection.setReceiveTimeout(200ms);
    ASSERT_EQ(connection.connect("localhost", server.port(), true), ConnectionResult::Ok);
    HttpRequest request("localhost", HttpRequest::Get, "/");
    ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
    HttpResponse response;
    EXPECT_EQ(connection.receive(response), ConnectionResult::Closed);
    EXPECT_FALSE(connection.isConnected());
}

// Records are read ahead from the socket, several at a time: an answer in many small records, or
// in records that come after pauses (the read-ahead runs dry in between), still arrives whole,
// with or without close_notify at its end.
TEST_F(HttpTlsTest, AnswersInManyRecordsOrAfterPausesArriveWhole) {
    std::string body;
    for (unsigned i = 0; body.size() < 300000; ++i) {
        // The id varies with i, e.g. i=1 gives 7919 and i=13 gives 102947 % 100003 = 2944, so the
        // lines differ in length and piece boundaries fall at varying offsets within them.
        body += "<UREN id=\"" + std::to_string(i * 7919u % 100003u) + "\">8</UREN>\n";
    }
    // Content-Length lets receive find the end of the body, which matters for the case without
    // close_notify.
    const ScriptedExchange whole = ScriptedExchange::replyWith(
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    struct Case {
        const char* name;
        std::size_t pieceSize;
        std::chrono::milliseconds pause;
        bool closeNotify;
    };
    for (const Case& c : {
             Case{"one piece", 0, 0ms, true},
             Case{"records of 997 bytes", 997, 0ms, true},
             Case{"a fifth at a time, with pauses", body.size() / 5, 30ms, true},
             Case{"records of 997 bytes, no close_notify", 997, 0ms, false},
         }) {
        // Each case changes its own copy of the base script.
        ScriptedExchange script = whole;
        script.pieceSize = c.pieceSize;
        script.pieceDelay = c.pause;
        script.closeNotify = c.closeNotify;
        ScriptedServer server(script, {certs().valid.cert, certs().valid.key});
        HttpConnection connection;
        ASSERT_EQ(connection.connect("localhost", server.port(), true), ConnectionResult::Ok)
            << c.name;
        HttpRequest request("localhost", HttpRequest::Get, "/");
        ASSERT_EQ(connection.send(request), ConnectionResult::Ok) << c.name;
        HttpResponse response;
        EXPECT_EQ(connection.receive(response), ConnectionResult::Ok) << c.name;
        EXPECT_TRUE(response.body() == body) << c.name << ": " << response.body().size();
    }
}

// The server closes without reading, and the 32 MiB body (32u << 20 = 33,554,432 bytes) is large
// enough that writing runs into the closed socket. send must report Closed, and the process must
// not be ended by SIGPIPE.
TEST_F(HttpTlsTest, TlsWriteToAClosedConnectionClosesWithoutSigpipe) {
    ScriptedExchange closer = ScriptedExchange::closeWithoutAnswer();
    closer.readRequest = false;
    ScriptedServer server(closer, {certs().valid.cert, certs().valid.key});
    HttpConnection connection;
    ASSERT_EQ(connection.connect("localhost", server.port(), true), ConnectionResult::Ok);
    HttpRequest request("localhost", HttpRequest::Post, "/");
    request.setBody(std::string(32u << 20, 'p'));
    EXPECT_EQ(connection.send(request), ConnectionResult::Closed);
    EXPECT_FALSE(connection.isConnected());
}

// nginx proxies to a scripted upstream that answers 500 with a SOAP fault; receive must still give
// Ok and deliver the fault body, so a 500 is not treated as a transport failure.
TEST_F(HttpTlsTest, NginxPassesAServerErrorFromItsUpstreamThrough) {
    const std::string fault = "<SOAP-ENV:Fault><faultcode>x</faultcode></SOAP-ENV:Fault>";
    // An HTTP/1.0 answer without Content-Length, whose body ends when the upstream closes.
    ScriptedServer upstream(ScriptedExchange::replyWith(
        "HTTP/1.0 500 Internal Server Error\r\nContent-Type: text/xml\r\n\r\n" + fault));
    NginxOptions options;
    options.certFile = certs().valid.cert;
    options.keyFile = certs().valid.key;
    options.upstreamPort = upstream.port();
    NginxServer nginx(options);
    ASSERT_TRUE(nginx.ok()) << nginx.errorLog();

    HttpConnection connection;
    Outcome outcome = postTo(connection, "localhost", nginx.port(), true, "<call/>");
    EXPECT_EQ(outcome.connect, ConnectionResult::Ok);
    EXPECT_EQ(outcome.receive, ConnectionResult::Ok) << "500 carries a SOAP fault";
    EXPECT_EQ(outcome.body, fault);
    // The first request the upstream received, as nginx forwarded it; rfind(prefix, 0) == 0 is a
    // starts-with test.
    const std::string forwarded = upstream.request(0);
    EXPECT_EQ(forwarded.rfind("POST /webservice/hlwsdl.php HTTP/1.0\r\n", 0), 0u) << forwarded;
    // The client's body must follow the blank line that ends the forwarded headers.
    EXPECT_NE(forwarded.find("\r\n\r\n<call/>"), std::string::npos) << forwarded;
}

// The transport follows the port given to connect; the dial override lets a scripted server on
// another port see what would go to port 443 without binding it.
TEST_F(HttpTlsTest, Port443ChoosesTlsEvenWhenNotAskedFor) {
    // port is what connect is given, wantTls is what is asked for, and tls is whether TLS is
    // expected.
    struct Case {
        int port;
        bool wantTls;
        bool tls;
    };
    // Port 443 gives TLS even when it is not asked for; the other ports follow wantTls.
    for (const Case& c : {Case{443, false, true}, Case{443, true, true}, Case{8443, true, true},
                          Case{80, false, false}, Case{8080, false, false}}) {
        ScriptedExchange firstBytes = ScriptedExchange::closeWithoutAnswer();
        firstBytes.readRequest = false;
        ScriptedServer server(firstBytes);
        HttpConnection connection;
        // Every connect goes to the scripted server, whatever port is passed to connect.
        connection.setDialPortForTesting(server.port());
        ConnectionResult code = connection.connect("localhost", c.port, c.wantTls);
        EXPECT_EQ(connection.isSecure(), c.tls) << c.port;
        // On a plain connection nothing is sent until a request goes out, so a GET provides the
        // first bytes to inspect.
        if (!c.tls) {
            ASSERT_EQ(code, ConnectionResult::Ok);
            HttpRequest request("localhost", HttpRequest::Get, "/");
            connection.send(request);
        } else {
            EXPECT_EQ(code, ConnectionResult::Failed) << "no TLS server behind it";
        }
        // Waits for the server before reading what it received, so request(0) holds the complete
        // first bytes.
        ASSERT_TRUE(server.waitUntilFinished(1));
        const std::string sent = server.request(0);
        // At least three bytes make the reads of sent[0] and sent[1] valid; sent[5] is guarded
        // separately by size() > 5.
        ASSERT_GE(sent.size(), 3u) << c.port;
        // A TLS handshake record (type 22, version 3.x) carrying a ClientHello (type 1).
        const bool clientHello =
            sent[0] == 0x16 && sent[1] == 0x03 && sent.size() > 5 && sent[5] == 0x01;
        EXPECT_EQ(clientHello, c.tls) << c.port;
        // A plain connection must begin with the request line, and a TLS one must not.
        EXPECT_EQ(sent.rfind("GET / HTTP/1.1\r\n", 0) == 0, !c.tls) << c.port;
        connection.disconnect();
    }
}

// With wantTls false, port 443 still gives TLS, and nginx's valid certificate must verify through
// the dial override.
TEST_F(HttpTlsTest, Port443WithAVerifiedServerBehindTheOverride) {
    auto nginx = nginxWith(certs().valid);
    HttpConnection connection;
    connection.setDialPortForTesting(nginx->port());
    Outcome outcome = postTo(connection, "localhost", 443, false);
    EXPECT_EQ(outcome.connect, ConnectionResult::Ok);
    EXPECT_EQ(outcome.receive, ConnectionResult::Ok);
    EXPECT_EQ(outcome.body, kServiceAnswer);
}

// The bound is generous for a slow machine, and far below the 30-second default.
TEST_F(HttpTlsTest, ReceiveTimeoutSetAfterConnectBoundsTheNextReceive) {
    ScriptedServer server(ScriptedExchange::staySilent(), {certs().valid.cert, certs().valid.key});
    HttpConnection connection;
    ASSERT_EQ(connection.connect("localhost", server.port(), true), ConnectionResult::Ok);
    // Set after connect, the timeout must still bound the receive that follows.
    connection.setReceiveTimeout(200ms);
    HttpRequest request("localhost", HttpRequest::Get, "/");
    ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
    HttpResponse response;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(connection.receive(response), ConnectionResult::Closed);
    // 15 s is far above 200 ms, so only a timeout that was ignored fails this check.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 15s);
}

// Counts the entries of /proc/self/fd. The error_code overloads end the count on failure instead
// of throwing. The iterator's own descriptor is included each time, so two counts stay comparable.
std::size_t openDescriptors() {
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return count;
}

// Every way an exchange can end gives back the socket (and the TLS objects with it).
TEST_F(HttpTlsTest, EveryOutcomeReleasesTheSocket) {
    const hltest::TlsIdentity tls{certs().valid.cert, certs().valid.key};
    auto nginx = nginxWith(certs().valid);
    auto rejecting = nginxWith(certs().otherCa);
    ScriptedExchange plainReply = ScriptedExchange::replyWith("HTTP/1.1 200 OK\r\n\r\nok");
    ScriptedExchange notTls = plainReply;
    notTls.readRequest = false;
    ScriptedExchange closer = ScriptedExchange::closeWithoutAnswer();
    closer.readRequest = false;
    const ScriptedExchange silent = ScriptedExchange::staySilent();

    // Ends an exchange in every way covered here: refused, certificate rejected, plain success,
    // reset, plain timeout, failed handshake, TLS success, TLS timeout and failed TLS write. All
    // servers and connections are locals, so they are destroyed before the lambda returns.
    auto everyOutcome = [&] {
        HttpConnection refused;
        // The connect must fail, which shows that nothing is listening on that port.
        EXPECT_EQ(refused.connect("127.0.0.1", hltest::freeLoopbackPort(), false),
                  ConnectionResult::Failed);
        HttpConnection rejected;
        EXPECT_EQ(rejected.connect("localhost", rejecting->port(), true),
                  ConnectionResult::CertificateRejected);
        ScriptedServer plainServer(plainReply), resetting(ScriptedExchange::reset()),
            plainSilent(silent), noTls(notTls), tlsSilent(silent, tls), tlsCloser(closer, tls);
        HttpConnection goodPlain, reset, timesOut, noHandshake, goodTls, tlsTimesOut, writeFails;
        EXPECT_EQ(postTo(goodPlain, "localhost", plainServer.port(), false).receive,
                  ConnectionResult::Ok);
        EXPECT_EQ(postTo(reset, "localhost", resetting.port(), false).receive,
                  ConnectionResult::Closed);
        timesOut.setReceiveTimeout(200ms);
        EXPECT_EQ(postTo(timesOut, "localhost", plainSilent.port(), false).receive,
                  ConnectionResult::Closed);
        EXPECT_EQ(noHandshake.connect("localhost", noTls.port(), true), ConnectionResult::Failed);
        EXPECT_EQ(postTo(goodTls, "localhost", nginx->port(), true).receive, ConnectionResult::Ok);
        tlsTimesOut.setReceiveTimeout(200ms);
        EXPECT_EQ(postTo(tlsTimesOut, "localhost", tlsSilent.port(), true).receive,
                  ConnectionResult::Closed);
        // writeFails is never disconnected explicitly; its socket has to be released through the
        // Closed result of send or by its destructor.
        ASSERT_EQ(writeFails.connect("localhost", tlsCloser.port(), true), ConnectionResult::Ok);
        HttpRequest big("localhost", HttpRequest::Post, "/");
        big.setBody(std::string(32u << 20, 'p'));
        EXPECT_EQ(writeFails.send(big), ConnectionResult::Closed);
    };
    everyOutcome(); // first use opens what stays open for the process (resolver files and such)
    // Taken after the first run, so descriptors that stay open for the process are already
    // counted.
    const std::size_t before = openDescriptors();
    everyOutcome();
    // Any descriptor left over from the second run would raise the count.
    EXPECT_EQ(openDescriptors(), before);
}

} // namespace
