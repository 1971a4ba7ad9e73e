// The Webservice client against a scripted loopback server: the exact request, every method's
// SOAP action, faults, redirects, 401, certificates, credentials and the description fetch.
#include "ServiceTestFixtures.h"

#include "config/ValueTable.h"
#include "http/HttpConnection.h"
#include "service/RequestBuilder.h"
#include "service/Webservice.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

#include <functional>

using hltest::ScriptedExchange;
using hltest::ScriptedServer;

namespace {

// Builds a whole HTTP/1.1 response whose Content-Length matches the body. extraHeaders must end
// each of its headers with CRLF itself. For example, a body of "no" gives "Content-Length: 2".
std::string httpAnswer(const std::string& body, const std::string& status = "200 OK",
                       const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml; charset=utf-8\r\n" + extraHeaders +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Wraps content in a SOAP envelope whose Body holds the element operation + "Response" in the ns1
// namespace.
std::string soapAnswer(const std::string& operation, const std::string& content) {
    return httpAnswer("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
                      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:ns1=\"urn:hlwsdl\"><SOAP-ENV:Body><ns1:" +
                      operation + "Response>" + content + "</ns1:" + operation +
                      "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>\n");
}

// A SOAP fault answered with status 500. The parts are inserted verbatim so a test can leave some
// of them out.
std::string faultAnswer(const std::string& parts) {
    return httpAnswer("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
                      "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                      "<SOAP-ENV:Body><SOAP-ENV:Fault>" +
                          parts + "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>",
                      "500 Internal Server Error");
}

// All four fault parts. The client keeps a fault only when it has every part, as
// FaultsAreKeptWhole checks.
const std::string kFourParts = "<faultcode>SOAP-ENV:Client</faultcode>"
                               "<faultstring>Week locked</faultstring>"
                               "<faultactor>hlwsdl</faultactor><detail>2026-12-07</detail>";

// The Location value is copied verbatim, so tests can send empty, relative or malformed targets.
std::string redirectTo(const std::string& location) {
    return httpAnswer("", "301 Moved Permanently", "Location: " + location + "\r\n");
}

// Always ends with a slash. For port 8080, for example, it gives the loopback address with
// ":8080/".
std::string address(int port, const std::string& scheme = "http") {
    return scheme + "://127.0.0.1:" + std::to_string(port) + "/";
}

// The header names of a raw request, in order, and the value of each.
struct RawRequest {
    // Splits at the first blank line, and everything after it is the body (empty when there is
    // none). Each header line after the request line is split at its first ": ", so every header
    // line is assumed to have one. Example: "POST / HTTP/1.1\r\nHost: h\r\n\r\nb" gives the POST
    // line, names {Host}, values {h} and body "b".
    explicit RawRequest(const std::string& bytes) {
        std::size_t end = bytes.find("\r\n\r\n");
        std::string head = bytes.substr(0, end);
        body = end == std::string::npos ? "" : bytes.substr(end + 4);
        std::size_t pos = head.find("\r\n");
        requestLine = head.substr(0, pos);
        while (pos != std::string::npos) {
            std::size_t next = head.find("\r\n", pos + 2);
            std::string line = head.substr(pos + 2, next - pos - 2);
            std::size_t colon = line.find(": ");
            names.push_back(line.substr(0, colon));
            values.push_back(line.substr(colon + 2));
            pos = next;
        }
    }
    // Returns the first header with this name; "(missing)" makes a comparison against an absent
    // header fail visibly.
    std::string value(const std::string& name) const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return values[i];
            }
        }
        return "(missing)";
    }
    std::string requestLine;
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::string body;
};

// Each test gets a fresh config home, running settings and client. The credentials are set before
// every test so the Authorization header is predictable.
class WebserviceScripted : public ::testing::Test {
protected:
    void SetUp() override {
        service_.userName = "demo";
        service_.userPassword = "geheim";
    }
    // A failed ASSERT in a helper only returns from the helper, so the calling test runs on and
    // fails at its next check.
    void pointAt(const ScriptedServer& server) {
        ASSERT_TRUE(server.ok());
        service_.setServer(address(server.port()));
    }

    svctest::ScratchConfigHome configHome_;
    ValueTable runningSettings_;
    Webservice service_{runningSettings_};
};

} // namespace

// Pins the request exactly: the request line, the header names in this order, and each value.
TEST_F(WebserviceScripted, SoapCallBytesAndHeaderOrder) {
    ScriptedServer server(ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>1</RESULT>")));
    pointAt(server);
    LoginRequest login;
    login.userName = "demo";
    login.password = "geheim";
    int userId = 0;
    ASSERT_EQ(service_.login(login, userId), CallResult::Ok);
    EXPECT_EQ(userId, 1);

    RawRequest request(server.request(0));
    EXPECT_EQ(request.requestLine, "POST /webservice/hlwsdl.php HTTP/1.1");
    EXPECT_EQ(request.names, (std::vector<std::string>{
                                 "Host", "Connection", "User-Agent", "Authorization", "SOAPAction",
                                 "Accept-Encoding", "Content-Type", "Content-Length"}));
    EXPECT_EQ(request.value("Host"), "127.0.0.1");
    EXPECT_EQ(request.value("Connection"), "close");
    EXPECT_EQ(request.value("User-Agent").rfind("Horalux Desktop", 0), 0u);
    // The Basic value encodes the name and password set in SetUp.
    EXPECT_EQ(request.value("Authorization"), "Basic ZGVtbzpnZWhlaW0=");
    EXPECT_EQ(request.value("SOAPAction"), "\"urn:hlwsdl#login\"");
    EXPECT_EQ(request.value("Accept-Encoding"), "gzip");
    EXPECT_EQ(request.value("Content-Type"), "text/xml; charset=utf-8");
    // The body must equal buildLogin's output for the same request, and Content-Length must count
    // its bytes.
    EXPECT_EQ(request.body, buildLogin(login));
    EXPECT_EQ(request.value("Content-Length"), std::to_string(request.body.size()));
}

// One case per Webservice method, each against its own single-answer server. A case passes when
// SOAPAction names the expected action and the body equals the matching build function's output.
// The parsed outputs are checked after the loop.
TEST_F(WebserviceScripted, EveryMethodSendsItsActionAndReadsItsAnswer) {
    const std::string weekRecord = "<RECORD><MEDEWERKERID>1</MEDEWERKERID><DATUM>2026-12-14"
                                   "</DATUM><PROJECTID>0</PROJECTID><STATUS>R</STATUS>"
                                   "<OPMERKING></OPMERKING><BEHEERDERID>3</BEHEERDERID></RECORD>";
    ChangeResult change;
    InsertResult inserted;
    Weekstate week;
    ProjectdataResult projects;
    SearchResult found;
    RecordList<EmployeeWeekstate> employees;
    int userId = 0;
    // action is the SOAPAction expected and need not equal the method name: setWeekstatus sends
    // updateWeekstatus.
    struct Case {
        const char* action;
        std::string answer;
        std::function<CallResult(Webservice&)> call;
        std::string body;
    } cases[] = {
        {"login", soapAnswer("login", "<RESULT>1</RESULT>"),
         [&](Webservice& s) { return s.login(LoginRequest(), userId); }, buildLogin({})},
        {"deleteUur", soapAnswer("deleteUur", "<RESULT>1</RESULT>"),
         [&](Webservice& s) { return s.deleteUur(9001, change); }, buildDeleteUur(9001)},
        {"getMedewerkersWeekstatussen",
         soapAnswer("getMedewerkersWeekstatussen",
                    "<DATA><item><DATUM>d</DATUM><STATUS>R</STATUS><LASTMUTATION>t</LASTMUTATION>"
                    "<MEDEWERKERID>1</MEDEWERKERID><BEHEERDERID>3</BEHEERDERID>"
                    "<PROJECTID>0</PROJECTID><NAAM>Demo</NAAM></item></DATA>"),
         [&](Webservice& s) { return s.getMedewerkersWeekstatussen(3, employees); },
         buildGetMedewerkersWeekstatussen(3)},
        {"getUrenschrijvenProjectdata",
         soapAnswer("getUrenschrijvenProjectdata",
                    "<DATA><item><ID>100</ID><PAR>0</PAR><TYPE>K</TYPE></item></DATA>"),
         [&](Webservice& s) { return s.getUrenschrijvenProjectdata({}, projects); },
         buildGetUrenschrijvenProjectdata({})},
        {"getWeekstatus", soapAnswer("getWeekstatus", weekRecord),
         [&](Webservice& s) { return s.getWeekstatus({}, week); }, buildGetWeekstatus({})},
        {"insertUur", soapAnswer("insertUur", "<ID>9031</ID>"),
         [&](Webservice& s) { return s.insertUur({}, inserted); }, buildInsertUur({})},
        {"searchUrenschrijvenProjectdata",
         soapAnswer(
             "searchUrenschrijvenProjectdata",
             "<DATA><item><ID>5008</ID><PAR>311</PAR><NAAMPAD>a / b</NAAMPAD></item></DATA>"),
         [&](Webservice& s) { return s.searchUrenschrijvenProjectdata({}, found); },
         buildSearchUrenschrijvenProjectdata({})},
        {"updateWeekstatus", soapAnswer("setWeekstatus", "<RESULT>1</RESULT>"),
         [&](Webservice& s) { return s.setWeekstatus({}, change); }, buildSetWeekstatus({})},
        {"updateUur", soapAnswer("updateUur", "<RESULT>1</RESULT>"),
         [&](Webservice& s) { return s.updateUur({}, change); }, buildUpdateUur({})},
    };
    // Each server lives for one iteration, and pointAt moves the client to its new port.
    for (const auto& c : cases) {
        ScriptedServer server(ScriptedExchange::replyWith(c.answer));
        pointAt(server);
        EXPECT_EQ(c.call(service_), CallResult::Ok) << c.action;
        RawRequest request(server.request(0));
        EXPECT_EQ(request.value("SOAPAction"), std::string("\"urn:hlwsdl#") + c.action + "\"");
        EXPECT_EQ(request.body, c.body) << c.action;
    }
    EXPECT_EQ(userId, 1);
    EXPECT_EQ(inserted.ID, 9031);
    EXPECT_EQ(week.STATUS, "R");
    ASSERT_EQ(projects.rows.size(), 1u);
    ASSERT_EQ(found.items.size(), 1u);
    ASSERT_EQ(employees.size(), 1u);
}

// The four answers are used in order. The first two calls get the full and the partial fault. The
// third gets the full fault again. The call at the free port reaches no server. The last call gets
// the deleteUur success.
TEST_F(WebserviceScripted, FaultsAreKeptWhole) {
    ScriptedServer server(
        {ScriptedExchange::replyWith(faultAnswer(kFourParts)),
         ScriptedExchange::replyWith(
             faultAnswer("<faultcode>c</faultcode><faultstring>lacks two</faultstring>")),
         ScriptedExchange::replyWith(faultAnswer(kFourParts)),
         ScriptedExchange::replyWith(soapAnswer("deleteUur", "<RESULT>1</RESULT>"))});
    pointAt(server);
    ChangeResult result;
    // 42 is a marker: a fault must leave the output untouched.
    result.RESULT = 42;
    ASSERT_EQ(service_.deleteUur(1, result), CallResult::ServiceError);
    ASSERT_TRUE(service_.faultPresent());
    EXPECT_EQ(service_.fault().faultstring, "Week locked");
    EXPECT_EQ(service_.fault().detail, "2026-12-07");
    EXPECT_EQ(result.RESULT, 42);

    EXPECT_EQ(service_.deleteUur(1, result), CallResult::ServiceError);
    EXPECT_FALSE(service_.faultPresent()) << "a fault lacking a part is not kept";

    // A call whose connect fails leaves the kept fault; one that connects clears it.
    EXPECT_EQ(service_.deleteUur(1, result), CallResult::ServiceError);
    ASSERT_TRUE(service_.faultPresent());
    Webservice& s = service_;
    // The client is pointed at a port from freeLoopbackPort; the connect there fails, so no answer
    // arrives that could clear the kept fault.
    s.setServer(address(hltest::freeLoopbackPort()));
    EXPECT_EQ(s.deleteUur(1, result), CallResult::ConnectionFailed);
    EXPECT_TRUE(s.faultPresent());
    pointAt(server);
    EXPECT_EQ(s.deleteUur(1, result), CallResult::Ok);
    EXPECT_FALSE(s.faultPresent());
    EXPECT_EQ(result.RESULT, 1);
}

// The redirect target carries a script name and query, but the stored address is only scheme,
// host, port and a slash. Later calls use the target's port.
TEST_F(WebserviceScripted, LoginFollowsOneRedirectAndStoresTheNewAddress) {
    ScriptedServer target(ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>2</RESULT>")));
    ASSERT_TRUE(target.ok());
    ScriptedServer moved(
        ScriptedExchange::replyWith(redirectTo(address(target.port()) + "main.php?x=1")));
    pointAt(moved);

    int userId = 0;
    // Login goes to moved, gets the 301, and repeats the login at target.
    ASSERT_EQ(service_.login(LoginRequest(), userId), CallResult::Ok);
    EXPECT_EQ(userId, 2);
    const std::string newAddress = address(target.port());
    std::string server;
    ASSERT_TRUE(runningSettings_.getString("server", server));
    EXPECT_EQ(server, newAddress);
    EXPECT_EQ(configHome_.storedServer(), newAddress);
    EXPECT_EQ(service_.port(), target.port());
    EXPECT_EQ(RawRequest(target.request(0)).value("SOAPAction"), "\"urn:hlwsdl#login\"");
}

TEST_F(WebserviceScripted, RedirectTargetsWithoutAHostAreTakenFromTheLoginsAddress) {
    // A path, or an address without a scheme, points into the server the login went to; stored
    // as it stands it would leave a server address without a host in the settings.
    ScriptedServer target(ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>7</RESULT>")));
    ASSERT_TRUE(target.ok());
    const std::string targetHostPort = "127.0.0.1:" + std::to_string(target.port());
    // location is the Location header, newAddress the stored server expected (empty means moved
    // itself), and requestLine what the answering server must see.
    struct Case {
        std::string location;
        std::string newAddress;
        std::string requestLine;
    } cases[] = {
        {"/other/main.php", "", "POST /other/webservice/hlwsdl.php HTTP/1.1"},
        {"//" + targetHostPort + "/new/", "http://" + targetHostPort + "/new/",
         "POST /new/webservice/hlwsdl.php HTTP/1.1"},
    };
    for (const auto& c : cases) {
        ScriptedServer moved(
            {ScriptedExchange::replyWith(redirectTo(c.location)),
             ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>7</RESULT>"))});
        pointAt(moved);
        // A path-only target keeps moved's scheme, host and port and takes the directory of the
        // path: "/other/main.php" gives moved's address plus "other/". A scheme-relative target
        // takes http from the login's address.
        const std::string expected =
            c.newAddress.empty() ? address(moved.port()) + "other/" : c.newAddress;
        // For a path target, moved's second scripted answer serves the repeated login; otherwise
        // target does.
        const ScriptedServer& answering = c.newAddress.empty() ? moved : target;
        int userId = 0;
        ASSERT_EQ(service_.login(LoginRequest(), userId), CallResult::Ok) << c.location;
        EXPECT_EQ(userId, 7);
        EXPECT_EQ(configHome_.storedServer(), expected) << c.location;
        std::string server;
        ASSERT_TRUE(runningSettings_.getString("server", server));
        EXPECT_EQ(server, expected) << c.location;
        // back() is the last request that server got, which is the repeated login.
        EXPECT_EQ(RawRequest(answering.requests().back()).requestLine, c.requestLine) << c.location;
    }

    // An empty target is not followed, and the stored address stays as it was.
    ScriptedServer empty(ScriptedExchange::replyWith(redirectTo("")));
    pointAt(empty);
    const std::string stored = configHome_.storedServer();
    int userId = 5;
    EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::ConnectionFailed);
    EXPECT_EQ(userId, 5);
    EXPECT_EQ(configHome_.storedServer(), stored);
    EXPECT_EQ(service_.port(), empty.port());
}

// A target that could inject into the next request line or the settings file, or whose host is
// no sound name, is neither followed nor stored.
TEST_F(WebserviceScripted, RedirectTargetsThatAreNoSoundAddressAreNotFollowed) {
    ScriptedServer target(ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>7</RESULT>")));
    ASSERT_TRUE(target.ok());
    const std::string hostPort = "127.0.0.1:" + std::to_string(target.port());
    // Covers CR, LF, space, tab, other control bytes and DEL in the path. It also covers user info
    // before the host, a port above 65535, a port with trailing letters, a bracketed IPv6 host, an
    // empty host label and a non-ASCII byte in the host.
    for (const std::string& location : std::vector<std::string>{
             "http://" + hostPort + "/a\nX-Injected: 1/",
             "http://" + hostPort + "/a\rb/",
             "http://" + hostPort + "/a b/",
             "http://" + hostPort +
                 "/a\x01"
                 "b/",
             "http://" + hostPort + "/a\tb/",
             "/path\x7f/",
             "http://evil.example@" + hostPort + "/",
             "http://127.0.0.1:99999/",
             "http://127.0.0.1:80x/",
             "http://[::1]:" + std::to_string(target.port()) + "/",
             "http://bad..host/",
             "http://host\x80"
             "name/",
         }) {
        ScriptedServer moved(ScriptedExchange::replyWith(redirectTo(location)));
        pointAt(moved);
        // Resetting the running value each round lets the check tell an untouched setting from one
        // the client wrote.
        runningSettings_.setString("server", "unchanged");
        const std::string stored = configHome_.storedServer();
        int userId = 5;
        EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::ConnectionFailed) << location;
        EXPECT_EQ(userId, 5);
        EXPECT_EQ(configHome_.storedServer(), stored) << location;
        std::string server;
        ASSERT_TRUE(runningSettings_.getString("server", server));
        EXPECT_EQ(server, "unchanged") << location;
        EXPECT_EQ(service_.port(), moved.port()) << location;
        // No connection at target shows the redirect was never followed, not merely followed and
        // failed.
        EXPECT_EQ(target.connectionCount(), 0u) << location;
    }
}

// Only one redirect is followed per login. first sends the client to second, and second's redirect
// ends the login with ConnectionFailed, so last sees no connection and the client is left on
// second's port.
TEST_F(WebserviceScripted, TwoRedirectsInARowFailAndALaterLoginMayFollowAgain) {
    ScriptedServer last(ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>3</RESULT>")));
    ScriptedServer second(ScriptedExchange::replyWith(redirectTo(address(last.port()))));
    ScriptedServer first(ScriptedExchange::replyWith(redirectTo(address(second.port()))));
    pointAt(first);
    int userId = 17;
    EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::ConnectionFailed);
    EXPECT_EQ(userId, 17);
    EXPECT_EQ(last.connectionCount(), 0u);
    EXPECT_EQ(service_.port(), second.port()) << "the first redirect was followed";

    // The limit holds per login call, so a new login may follow one redirect again.
    ScriptedServer again(ScriptedExchange::replyWith(redirectTo(address(last.port()))));
    pointAt(again);
    EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::Ok);
    EXPECT_EQ(userId, 3);
}

// A 301 on deleteUur is a plain connection failure: target is never contacted, the port stays, and
// nothing is written to the per-user store.
TEST_F(WebserviceScripted, OtherMethodsDoNotFollowRedirects) {
    ScriptedServer target(
        ScriptedExchange::replyWith(soapAnswer("deleteUur", "<RESULT>1</RESULT>")));
    ScriptedServer moved(ScriptedExchange::replyWith(redirectTo(address(target.port()))));
    pointAt(moved);
    ChangeResult result;
    EXPECT_EQ(service_.deleteUur(5, result), CallResult::ConnectionFailed);
    EXPECT_EQ(target.connectionCount(), 0u);
    EXPECT_EQ(service_.port(), moved.port());
    EXPECT_EQ(configHome_.storedServer(), "");
}

// Three answers for three calls: 401 at login gives InvalidCredentials, 401 on deleteUur gives
// ConnectionFailed, and the 404 at the second login gives ConnectionFailed.
TEST_F(WebserviceScripted, UnauthorisedIsInvalidCredentialsOnlyAtLogin) {
    const std::string unauthorised =
        httpAnswer("no", "401 Unauthorized", "WWW-Authenticate: Basic realm=\"hl\"\r\n");
    ScriptedServer server({ScriptedExchange::replyWith(unauthorised),
                           ScriptedExchange::replyWith(unauthorised),
                           ScriptedExchange::replyWith(httpAnswer("", "404 Not Found"))});
    pointAt(server);
    int userId = 8;
    EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::InvalidCredentials);
    EXPECT_EQ(userId, 8);
    ChangeResult result;
    EXPECT_EQ(service_.deleteUur(1, result), CallResult::ConnectionFailed);
    EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::ConnectionFailed);
}

// Every case runs once at login and once on updateUur, each against its own server, and both must
// give ConnectionFailed. The userId check matters only for the login run.
TEST_F(WebserviceScripted, ConnectionLevelFailuresGiveConnectionFailed) {
    struct Case {
        const char* what;
        ScriptedExchange exchange;
    } cases[] = {
        {"no answer", ScriptedExchange::closeWithoutAnswer()},
        {"reset", ScriptedExchange::reset()},
        {"undecodable gzip", ScriptedExchange::replyWith(
                                 httpAnswer("not gzip", "200 OK", "Content-Encoding: gzip\r\n"))},
        {"404", ScriptedExchange::replyWith(httpAnswer("", "404 Not Found"))},
        {"302 without Location", ScriptedExchange::replyWith(httpAnswer("", "302 Found"))},
    };
    for (const auto& c : cases) {
        for (bool atLogin : {true, false}) {
            ScriptedServer server(c.exchange);
            pointAt(server);
            int userId = 6;
            ChangeResult result;
            CallResult got = atLogin ? service_.login(LoginRequest(), userId)
                                     : service_.updateUur(UpdateHourRequest(), result);
            EXPECT_EQ(got, CallResult::ConnectionFailed) << c.what << (atLogin ? " (login)" : "");
            EXPECT_EQ(userId, 6);
        }
    }
}

// The client still sends a Basic header for an empty name and password rather than leaving it out.
// The call's result is ignored because only the request is checked.
TEST_F(WebserviceScripted, EmptyCredentialsAreStillSent) {
    ScriptedServer server(ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>1</RESULT>")));
    pointAt(server);
    service_.userName.clear();
    service_.userPassword.clear();
    int userId = 0;
    service_.login(LoginRequest(), userId);
    EXPECT_EQ(RawRequest(server.request(0)).value("Authorization"), "Basic Og==");
}

// Three supports() questions cost one connection: the description is fetched on first need and
// then kept. The search request message and the GEENVELDINFO part give the two true answers.
TEST_F(WebserviceScripted, SupportsFetchesTheDescriptionOnce) {
    const std::string description =
        "<?xml version=\"1.0\"?><definitions name=\"hlwsdl\">"
        "<message name=\"getUrenschrijvenProjectdataRequest\"><part name=\"GEENVELDINFO\"/>"
        "</message><message name=\"searchUrenschrijvenProjectdataRequest\"/></definitions>";
    ScriptedServer server(ScriptedExchange::replyWith(httpAnswer(description)));
    pointAt(server);
    EXPECT_TRUE(service_.supports("hpd_search1"));
    EXPECT_TRUE(service_.supports("hpd_get2"));
    EXPECT_FALSE(service_.supports("hfd_get"));
    EXPECT_EQ(server.connectionCount(), 1u);

    RawRequest request(server.request(0));
    EXPECT_EQ(request.requestLine, "GET /webservice/hlwsdl.php?wsdl HTTP/1.1");
    // The description GET carries no Authorization, SOAPAction, Content-Type or Content-Length.
    EXPECT_EQ(request.names,
              (std::vector<std::string>{"Host", "Connection", "User-Agent", "Accept-Encoding"}));

    // An explicit fetch asks again.
    ScriptedServer second(ScriptedExchange::replyWith(httpAnswer("<definitions/>")));
    pointAt(second);
    // loadWsdl fetches again and replaces the kept description, so a bare definitions element
    // turns the earlier true answer false.
    EXPECT_EQ(service_.loadWsdl(), WsdlResult::Read);
    EXPECT_FALSE(service_.supports("hpd_search1"));
}

// A failed first fetch still counts as loaded, so supports() answers false without retrying. Only
// loadWsdl asks again, and an answer such as "<html/>" gives NotADescription.
TEST_F(WebserviceScripted, SupportsDoesNotFetchAgainAfterAFailure) {
    ScriptedServer server({ScriptedExchange::closeWithoutAnswer(),
                           ScriptedExchange::replyWith(httpAnswer("<definitions/>"))});
    pointAt(server);
    EXPECT_FALSE(service_.supports("hpd_search1"));
    EXPECT_FALSE(service_.supports("hpd_search1"));
    EXPECT_TRUE(service_.wsdlLoaded());
    EXPECT_EQ(server.connectionCount(), 1u);

    ScriptedServer notADescription(ScriptedExchange::replyWith(httpAnswer("<html/>")));
    pointAt(notADescription);
    EXPECT_EQ(service_.loadWsdl(), WsdlResult::NotADescription);
}

// Trusts the test CA through the working folder for each TLS test. TearDown drops it, restoring
// the working directory, before the base fixture's members are destroyed.
class WebserviceTls : public WebserviceScripted {
protected:
    void SetUp() override {
        WebserviceScripted::SetUp();
        ASSERT_TRUE(certificates_->ok()) << certificates_->error();
        trusted_ = std::make_unique<svctest::TrustedCaFolder>(*certificates_);
    }
    void TearDown() override { trusted_.reset(); }

    // Built on the first call to sharedCertificates and shared by all TLS tests.
    const hltest::TestCertificates* certificates_ = &svctest::sharedCertificates();
    std::unique_ptr<svctest::TrustedCaFolder> trusted_;
};

// For each rejected server certificate (self-signed, expired, wrong host), login reports
// InvalidCertificate while another method gives only ConnectionFailed.
TEST_F(WebserviceTls, RejectedCertificateIsReportedOnlyAtLogin) {
    for (const hltest::CertificateFiles* identity :
         {&certificates_->selfSigned, &certificates_->expired, &certificates_->wrongHost}) {
        ScriptedServer server(
            {ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>1</RESULT>")),
             ScriptedExchange::replyWith(soapAnswer("deleteUur", "<RESULT>1</RESULT>"))},
            {identity->cert, identity->key});
        ASSERT_TRUE(server.ok());
        service_.setServer(address(server.port(), "https"));
        ASSERT_TRUE(service_.useTls());
        int userId = 0;
        EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::InvalidCertificate)
            << identity->cert;
        ChangeResult result;
        EXPECT_EQ(service_.deleteUur(1, result), CallResult::ConnectionFailed) << identity->cert;
    }
}

// An https address turns TLS on. The second block shows that port 443 does too, even when the
// address says http.
TEST_F(WebserviceTls, HttpsAddressAndPort443UseTls) {
    const hltest::TlsIdentity identity{certificates_->valid.cert, certificates_->valid.key};
    {
        ScriptedServer server(
            ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>4</RESULT>")), identity);
        ASSERT_TRUE(server.ok());
        service_.setServer(address(server.port(), "https"));
        int userId = 0;
        EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::Ok);
        EXPECT_EQ(userId, 4);
    }
    {
        // Port 443 means TLS whatever the address says; the test dials the server's own port.
        ScriptedServer server(
            ScriptedExchange::replyWith(soapAnswer("login", "<RESULT>5</RESULT>")), identity);
        ASSERT_TRUE(server.ok());
        // useTls() follows the scheme and is false here, yet the login below succeeds against a
        // TLS server. scriptPath() is the whole address, and the request line carries it as its
        // target.
        service_.setServer("http://localhost:443/horalux/");
        EXPECT_FALSE(service_.useTls());
        EXPECT_EQ(service_.scriptPath(), "http://localhost:443/horalux/webservice/hlwsdl.php");
        // Only the port dialled changes, so the address keeps 443. It is set back to 0 once the
        // block's checks are done.
        service_.connection().setDialPortForTesting(server.port());
        int userId = 0;
        EXPECT_EQ(service_.login(LoginRequest(), userId), CallResult::Ok);
        EXPECT_EQ(userId, 5);
        EXPECT_EQ(RawRequest(server.request(0)).requestLine,
                  "POST http://localhost:443/horalux/webservice/hlwsdl.php HTTP/1.1");
        service_.connection().setDialPortForTesting(0);
    }
}
