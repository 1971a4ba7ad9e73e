// Connections through a proxy chosen from the environment: the choice itself (a table), and real
// exchanges through a scripted proxy on loopback that alone knows the servers' names, plain and
// through CONNECT tunnels with end-to-end certificate checks.
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "http/Proxy.h"
#include "support/ScriptedProxy.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

using hltest::ProxyOptions;
using hltest::ScriptedExchange;
using hltest::ScriptedProxy;
using hltest::ScriptedServer;

// Both spellings of each variable are cleared, so a value set on the machine running the tests
// cannot change a route.
const char* const kProxyVariables[] = {"http_proxy",  "HTTP_PROXY", "https_proxy",
                                       "HTTPS_PROXY", "no_proxy",   "NO_PROXY"};

// Sets the proxy variables for one test (the others unset) and restores them afterwards.
class ScopedProxyEnvironment {
public:
    // All six variables are saved if set, then unset, then only the requested ones are set
    // (overwriting). Any variable not named is therefore absent during the test.
    explicit ScopedProxyEnvironment(const std::map<std::string, std::string>& values) {
        for (const char* name : kProxyVariables) {
            if (const char* old = std::getenv(name)) {
                saved_[name] = old;
            }
            ::unsetenv(name);
        }
        for (const auto& [name, value] : values) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    // All six are unset again before the saved values come back, so a variable that was unset
    // before stays unset. Scopes nested in one test restore in reverse order of creation.
    ~ScopedProxyEnvironment() {
        for (const char* name : kProxyVariables) {
            ::unsetenv(name);
        }
        for (const auto& [name, value] : saved_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

private:
    // Only the variables that had a value when the scope began, by name.
    std::map<std::string, std::string> saved_;
};

// A lookup over a private copy of the map instead of the process environment. A name missing from
// the map yields an empty string. The map is captured by value, so the lambda stays valid after
// the argument is gone.
EnvironmentLookup lookupIn(std::map<std::string, std::string> values) {
    return [values](const char* name) {
        auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
}

TEST(ProxyChoiceTest, EnvironmentChoosesTheRouteAsCurlDoes) {
    using Route = ProxyChoice::Route;
    // proxyHost and proxyPort default to empty values, so Direct and Unusable rows can leave them
    // out.
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::string host;
        bool tls;
        Route route;
        std::string proxyHost = {};
        int proxyPort = 0;
    };
    // Against this host, no_proxy entries match the whole name, or a suffix that starts at a label
    // boundary, in either case and with or without a leading dot. Entries are separated by commas
    // with optional blanks, and "*" matches everything. "ple.com" cuts into a label and does not
    // match.
    const std::string host = "hours.example.com";
    // An unusable address (a scheme other than http, port 99999, an empty host) gives Unusable
    // rather than Direct. Loopback names and addresses always go Direct.
    for (const Case& c : {
             Case{"nothing set", {}, host, true, Route::Direct},
             Case{"https for TLS",
                  {{"https_proxy", "http://p:3128"}},
                  host,
                  true,
                  Route::Proxy,
                  "p",
                  3128},
             Case{"upper-case https",
                  {{"HTTPS_PROXY", "p:8080"}},
                  host,
                  true,
                  Route::Proxy,
                  "p",
                  8080},
             Case{"lower case first",
                  {{"https_proxy", "low:1"}, {"HTTPS_PROXY", "up:2"}},
                  host,
                  true,
                  Route::Proxy,
                  "low",
                  1},
             Case{
                 "https proxy not for plain", {{"https_proxy", "p:1"}}, host, false, Route::Direct},
             Case{"http for plain",
                  {{"http_proxy", "http://p/"}},
                  host,
                  false,
                  Route::Proxy,
                  "p",
                  1080},
             Case{"upper-case HTTP_PROXY ignored",
                  {{"HTTP_PROXY", "p:1"}},
                  host,
                  false,
                  Route::Direct},
             Case{"no_proxy name",
                  {{"https_proxy", "p:1"}, {"no_proxy", "hours.example.com"}},
                  host,
                  true,
                  Route::Direct},
             Case{"no_proxy suffix",
                  {{"https_proxy", "p:1"}, {"no_proxy", "a.org, example.com"}},
                  host,
                  true,
                  Route::Direct},
             Case{"no_proxy dotted suffix",
                  {{"https_proxy", "p:1"}, {"NO_PROXY", ".EXAMPLE.com"}},
                  host,
                  true,
                  Route::Direct},
             Case{"no_proxy star",
                  {{"https_proxy", "p:1"}, {"no_proxy", "*"}},
                  host,
                  true,
                  Route::Direct},
             Case{"no_proxy part of a label",
                  {{"https_proxy", "p:1"}, {"no_proxy", "ple.com"}},
                  host,
                  true,
                  Route::Proxy,
                  "p",
                  1},
             Case{"no_proxy other name",
                  {{"https_proxy", "p:1"}, {"no_proxy", "other.com"}},
                  host,
                  true,
                  Route::Proxy,
                  "p",
                  1},
             Case{"loopback name", {{"https_proxy", "p:1"}}, "localhost", true, Route::Direct},
             Case{"loopback address", {{"http_proxy", "p:1"}}, "127.0.0.1", false, Route::Direct},
             Case{"other scheme", {{"https_proxy", "socks5://p:1"}}, host, true, Route::Unusable},
             Case{"bad port", {{"https_proxy", "p:99999"}}, host, true, Route::Unusable},
             Case{"no host", {{"https_proxy", "http://:3128"}}, host, true, Route::Unusable},
         }) {
        // The choice reads only the table's lookup, so these rows never touch the process
        // environment.
        const ProxyChoice choice = chooseProxy(c.host, c.tls, lookupIn(c.environment));
        EXPECT_EQ(choice.route, c.route) << c.name;
        // The proxy address is compared only when a proxy was chosen.
        if (c.route == Route::Proxy) {
            EXPECT_EQ(choice.proxy.host, c.proxyHost) << c.name;
            EXPECT_EQ(choice.proxy.port, c.proxyPort) << c.name;
        }
    }
}

// %40, %3A and %20 are decoded in user and password, so an '@' or ':' inside them does not split
// the address. The brackets of an IPv6 host stay. The path after the port is ignored.
TEST(ProxyChoiceTest, CredentialsArePercentDecodedFromTheAddress) {
    auto address = parseProxyAddress("http://j%40n:pa%3As%20s@[::1]:3128/ignored");
    ASSERT_TRUE(address);
    EXPECT_EQ(address->host, "[::1]");
    EXPECT_EQ(address->port, 3128);
    EXPECT_EQ(address->user, "j@n");
    EXPECT_EQ(address->password, "pa:s s");
    // The header value is built from the decoded user and password, joined by a colon.
    EXPECT_EQ(address->authorization(), "Basic akBuOnBhOnMgcw==");
    // A bare host with no scheme and no user info still parses, and then has no credentials.
    EXPECT_FALSE(parseProxyAddress("proxy.example")->hasCredentials());
}

// headerBytes runs through the empty line. "HTTP/1.1 200 Connection established" is 35 bytes, plus
// 4 for the two CRLFs, giving 39. The second reply is 15 + 2 + 6 + 2 + 2 = 27. HTTP/1.0 is
// accepted.
TEST(ProxyChoiceTest, ConnectRepliesAreReadToTheEndOfTheirHeaderBlock) {
    using State = ConnectReply::State;
    // Received bytes, plus the expected state, status code and header length.
    struct Case {
        std::string received;
        State state;
        int status;
        std::size_t headerBytes;
    };
    // A status line without its empty line is Incomplete, and reports neither status nor length.
    // Text that is not HTTP, a non-digit status, a bare empty line, or no end within kMaxBytes is
    // Malformed.
    for (const Case& c : {
             Case{"HTTP/1.1 200 Connection established\r\n\r\n", State::Complete, 200, 39},
             Case{"HTTP/1.0 200 OK\r\nVia: x\r\n\r\n", State::Complete, 200, 27},
             Case{"HTTP/1.1 407 Proxy Authentication Required\r\n", State::Incomplete, 0, 0},
             Case{"HTTP/1.1 2", State::Incomplete, 0, 0},
             Case{"SSH-2.0-OpenSSH\r\n\r\n", State::Malformed, 0, 0},
             Case{"HTTP/1.1 2x0 OK\r\n\r\n", State::Malformed, 0, 0},
             Case{"\r\n\r\n", State::Malformed, 0, 0},
             Case{"HTTP/1.1 200 OK\r\n" + std::string(ConnectReply::kMaxBytes, 'a'),
                  State::Malformed, 0, 0},
         }) {
        // A pure function of the bytes received so far.
        const ConnectReply reply = readConnectReply(c.received);
        EXPECT_EQ(reply.state, c.state) << c.received.substr(0, 40);
        EXPECT_EQ(reply.status, c.status) << c.received.substr(0, 40);
        EXPECT_EQ(reply.headerBytes, c.headerBytes) << c.received.substr(0, 40);
    }
}

const std::string kServiceAnswer = "<SOAP-ENV:Envelope>ok</SOAP-ENV:Envelope>";
// The reply states its exact body length.
const std::string kReply = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                           std::to_string(kServiceAnswer.size()) + "\r\n\r\n" + kServiceAnswer;
const std::string kServerName = "hours.example.test"; // only the proxy knows it

// A proxy that knows the server under kServerName.
ProxyOptions knowing(const ScriptedServer& server) {
    // Maps the name to the server's loopback port.
    ProxyOptions options;
    options.servers[kServerName] = server.port();
    return options;
}

// Every result starts as Failed, so a step that never ran reads as failed. If connect fails, send
// and receive stay Failed and the body stays empty.
struct Outcome {
    ConnectionResult connect = ConnectionResult::Failed;
    ConnectionResult send = ConnectionResult::Failed;
    ConnectionResult receive = ConnectionResult::Failed;
    std::string body;
};

// The connection is taken by rvalue reference and defaults to a fresh one, so a caller can pass
// one with dial overrides already set. Nothing is sent unless connect succeeded.
Outcome post(const std::string& host, int port, bool tls, HttpConnection&& connection = {}) {
    Outcome outcome;
    outcome.connect = connection.connect(host, port, tls);
    if (outcome.connect != ConnectionResult::Ok) {
        return outcome;
    }
    HttpRequest request(host, HttpRequest::Post, "/webservice/hlwsdl.php");
    request.setBody("<q/>");
    outcome.send = connection.send(request);
    HttpResponse response;
    outcome.receive = connection.receive(response);
    // Copied because the response dies with this function.
    outcome.body = std::string(response.body());
    return outcome;
}

// Certificates are made once for the whole suite. Each test copies the CA certificate as
// cacert.pem into a fresh directory and runs with that directory as the working directory.
class HttpProxyTest : public testing::Test {
protected:
    static void SetUpTestSuite() { certificates_ = std::make_unique<hltest::TestCertificates>(); }
    static void TearDownTestSuite() { certificates_.reset(); }
    void SetUp() override {
        // An assertion failing in SetUp stops that test before its body runs.
        ASSERT_TRUE(certificates_->ok()) << certificates_->error();
        ASSERT_TRUE(hltest::writeFile(installDir_.file("cacert.pem"),
                                      hltest::readFile(certificates_->caCert)));
        // Declared after installDir_, so it is destroyed first: the working directory is restored
        // before the temporary directory is removed.
        workingDir_ = std::make_unique<hltest::ScopedWorkingDirectory>(installDir_.path());
    }
    const hltest::TestCertificates& certs() const { return *certificates_; }
    // Wraps a certificate and key path pair as a server's TLS identity.
    static hltest::TlsIdentity identity(const hltest::CertificateFiles& files) {
        return {files.cert, files.key};
    }
    // userInfo must include its trailing '@' when given.
    static std::string proxyAddress(const ScriptedProxy& proxy, const std::string& userInfo = "") {
        return "http://" + userInfo + "127.0.0.1:" + std::to_string(proxy.port());
    }

private:
    hltest::TempDir installDir_;
    std::unique_ptr<hltest::ScopedWorkingDirectory> workingDir_;
    static std::unique_ptr<hltest::TestCertificates> certificates_;
};

std::unique_ptr<hltest::TestCertificates> HttpProxyTest::certificates_;

// A plain request reaches the proxy with the absolute address on the request line: scheme, server
// name and a non-default port. The Host header keeps the bare name. No credentials in the proxy
// address means no Proxy-Authorization header.
TEST_F(HttpProxyTest, PlainRequestsGoToTheProxyWithTheServersAddressOnTheRequestLine) {
    ScriptedServer server(ScriptedExchange::replyWith(kReply));
    ScriptedProxy proxy(knowing(server));
    ASSERT_TRUE(server.ok() && proxy.ok());
    ScopedProxyEnvironment environment({{"http_proxy", proxyAddress(proxy)}});

    const Outcome outcome = post(kServerName, 8080, false);
    EXPECT_EQ(outcome.receive, ConnectionResult::Ok);
    EXPECT_EQ(outcome.body, kServiceAnswer);
    ASSERT_EQ(proxy.requests().size(), 1u);
    // rfind with position 0 only tests whether the request starts with the text.
    EXPECT_EQ(proxy.requests()[0].rfind(
                  "POST http://hours.example.test:8080/webservice/hlwsdl.php HTTP/1.1\r\n"
                  "Host: hours.example.test\r\nConnection: close\r\n",
                  0),
              0u)
        << proxy.requests()[0];
    EXPECT_EQ(proxy.requests()[0].find("Proxy-Authorization"), std::string::npos);

    // Port 80 is left out of the address, as browsers write it.
    ScriptedServer second(ScriptedExchange::replyWith(kReply));
    // A second proxy and a nested environment scope, which point http_proxy at the new proxy until
    // the scope ends.
    ScriptedProxy secondProxy(knowing(second));
    ScopedProxyEnvironment again({{"http_proxy", proxyAddress(secondProxy)}});
    EXPECT_EQ(post(kServerName, 80, false).receive, ConnectionResult::Ok);
    ASSERT_EQ(secondProxy.requests().size(), 1u);
    EXPECT_EQ(secondProxy.requests()[0].rfind(
                  "POST http://hours.example.test/webservice/hlwsdl.php HTTP/1.1\r\n", 0),
              0u);
}

// For TLS, the proxy sees only a CONNECT for the server's name and port, and the certificate is
// checked against the server's name, not the proxy's. The wildcard certificate passes. A wrong
// name, or a certificate valid only for the proxy's name, is rejected.
TEST_F(HttpProxyTest, TlsGoesThroughATunnelAndIsVerifiedAgainstTheServersName) {
    struct Case {
        const char* name;
        hltest::CertificateFiles identity;
        ConnectionResult connect;
    };
    for (const Case& c : {
             Case{"right name", certs().wildcard, ConnectionResult::Ok},
             Case{"wrong name", certs().wrongHost, ConnectionResult::CertificateRejected},
             Case{"proxy's name only", certs().valid, ConnectionResult::CertificateRejected},
         }) {
        ScriptedServer server(ScriptedExchange::replyWith(kReply), identity(c.identity));
        ScriptedProxy proxy(knowing(server));
        ASSERT_TRUE(server.ok() && proxy.ok());
        ScopedProxyEnvironment environment({{"https_proxy", proxyAddress(proxy)}});

        const Outcome outcome = post(kServerName, 443, true);
        EXPECT_EQ(outcome.connect, c.connect) << c.name;
        if (c.connect == ConnectionResult::Ok) {
            EXPECT_EQ(outcome.receive, ConnectionResult::Ok) << c.name;
            EXPECT_EQ(outcome.body, kServiceAnswer) << c.name;
            // The server got the request in origin form, inside the tunnel.
            EXPECT_EQ(server.request(0).rfind("POST /webservice/hlwsdl.php HTTP/1.1\r\n", 0), 0u);
        }
        // The proxy records exactly one CONNECT even when the certificate is later rejected, since
        // the check happens inside the established tunnel.
        ASSERT_EQ(proxy.requests().size(), 1u) << c.name;
        EXPECT_EQ(proxy.requests()[0].rfind("CONNECT hours.example.test:443 HTTP/1.1\r\n"
                                            "Host: hours.example.test:443\r\n",
                                            0),
                  0u)
            << proxy.requests()[0];
        // The CONNECT request carries no "Connection: close", unlike the requests composed
        // earlier.
        EXPECT_EQ(proxy.requests()[0].find("Connection: close"), std::string::npos);
    }
}

// Plain and TLS runs each face a refusing proxy, missing, wrong and right credentials. The proxy
// demands the fixed Basic value below.
TEST_F(HttpProxyTest, RefusingProxyOrMissingCredentialsFailTheExchange) {
    const std::string credentials = "Basic " + std::string("ajKeAqUiI6H2xS=="); // j0n:s3cr:t
    struct Case {
        const char* name;
        bool refuse;
        std::string userInfo;
        bool ok;
    };
    for (bool tls : {false, true}) {
        for (const Case& c : {
                 Case{"refusing proxy", true, "", false},
                 Case{"no credentials", false, "", false},
                 Case{"wrong credentials", false, "j0n:wrong@", false},
                 Case{"right credentials", false, "j0n:s3cr%3At@", true},
             }) {
            const std::string label = std::string(c.name) + (tls ? " (TLS)" : " (plain)");
            // The server speaks TLS only in the TLS round, with a certificate that covers the
            // server's name.
            ScriptedServer server(ScriptedExchange::replyWith(kReply),
                                  tls ? identity(certs().wildcard) : hltest::TlsIdentity{});
            ProxyOptions options = knowing(server);
            options.refuse = c.refuse;
            options.requiredAuthorization = credentials;
            ScriptedProxy proxy(options);
            ASSERT_TRUE(server.ok() && proxy.ok());
            ScopedProxyEnvironment environment(
                {{tls ? "https_proxy" : "http_proxy", proxyAddress(proxy, c.userInfo)}});

            const Outcome outcome = post(kServerName, 8443, tls);
            // Success needs both connect and receive to succeed. The body must match exactly when
            // the case should succeed, and must not otherwise.
            EXPECT_EQ(outcome.connect == ConnectionResult::Ok &&
                          outcome.receive == ConnectionResult::Ok,
                      c.ok)
                << label;
            EXPECT_EQ(outcome.body == kServiceAnswer, c.ok) << label;
            // The server never sees the proxy's credentials.
            EXPECT_EQ(server.request(0).find("Proxy-Authorization"), std::string::npos) << label;
            if (tls) { // refused before any TLS byte: nothing reaches the server
                // Over TLS, the server counts a connection only when the proxy opened the tunnel.
                EXPECT_EQ(server.connectionCount(), c.ok ? 1u : 0u) << label;
            }
        }
    }
}

// "localhost,.example.test" covers the server's name by suffix, so both rounds skip the proxy. The
// dial overrides send the connection to the loopback server while the request still uses the
// server's name. The ports 443 and 80 are nominal.
TEST_F(HttpProxyTest, ServersThatNoProxyNamesAndLoopbackServersAreReachedDirectly) {
    // A proxy that knows no servers. Any request reaching it could not produce the expected body.
    ScriptedProxy proxy(ProxyOptions{});
    ASSERT_TRUE(proxy.ok());
    for (bool tls : {false, true}) {
        ScriptedServer server(ScriptedExchange::replyWith(kReply),
                              tls ? identity(certs().wildcard) : hltest::TlsIdentity{});
        ASSERT_TRUE(server.ok());
        ScopedProxyEnvironment environment({{"http_proxy", proxyAddress(proxy)},
                                            {"https_proxy", proxyAddress(proxy)},
                                            {"no_proxy", "localhost,.example.test"}});
        HttpConnection connection;
        connection.setDialHostForTesting("127.0.0.1");
        connection.setDialPortForTesting(server.port());
        EXPECT_EQ(post(kServerName, tls ? 443 : 80, tls, std::move(connection)).body,
                  kServiceAnswer);
    }
    // With only http_proxy set and no no_proxy, a loopback address still bypasses the proxy.
    ScriptedServer loopback({ScriptedExchange::replyWith(kReply)});
    ScopedProxyEnvironment environment({{"http_proxy", proxyAddress(proxy)}});
    EXPECT_EQ(post("127.0.0.1", loopback.port(), false).body, kServiceAnswer);
    // Checked once at the end, so it covers every request in this test.
    EXPECT_TRUE(proxy.requests().empty());
}

// A socks5 address is unusable, so connect fails and leaves no connection open rather than falling
// back to a direct one.
TEST_F(HttpProxyTest, AnUnusableProxyFailsTheConnectInsteadOfGoingDirect) {
    ScopedProxyEnvironment environment({{"https_proxy", std::string("socks5://127.0.0.1:1")}});
    HttpConnection connection;
    EXPECT_EQ(connection.connect(kServerName, 443, true), ConnectionResult::Failed);
    EXPECT_FALSE(connection.isConnected());
}

} // namespace
