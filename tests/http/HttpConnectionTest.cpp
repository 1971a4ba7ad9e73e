// Plain connections against a scripted loopback server: exact request bytes, every
// classification of receive, and the failures of connect, send and receive.
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/ScriptedServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using hltest::ScriptedExchange;
using hltest::ScriptedServer;
using namespace std::chrono_literals;

// The User-Agent header line, with its CRLF, that the connection adds to every request. The
// exact-bytes tests splice it in right after "Connection: close".
const std::string kAgent = "User-Agent: Horalux Desktop 1.1.0.0\r\n";

// Builds a raw reply from its parts. The headers argument carries its own CRLFs and may be empty.
// For example, response("200 OK", "", "x") gives "HTTP/1.1 200 OK\r\n\r\nx".
std::string response(const std::string& status, const std::string& headers,
                     const std::string& body) {
    return "HTTP/1.1 " + status + "\r\n" + headers + "\r\n" + body;
}

// One GET through a fresh connection; returns the receive code.
ConnectionResult exchange(ScriptedServer& server, HttpConnection& connection, HttpResponse& out) {
    // The false third argument asks for a plain connection, as bytesOnTheWire checks with
    // isSecure. EXPECT rather than ASSERT lets a failed connect still reach receive, so the caller
    // sees that code.
    EXPECT_EQ(connection.connect("127.0.0.1", server.port(), false), ConnectionResult::Ok);
    HttpRequest request("127.0.0.1", HttpRequest::Get, "/");
    EXPECT_EQ(connection.send(request), ConnectionResult::Ok);
    // The connection stays open after receive; the caller disconnects or lets it go out of scope.
    return connection.receive(out);
}

// One scripted reply and everything receive must yield for it: the result code, the parsed status,
// the redirect target and the body left in the response.
struct ReceiveCase {
    // Doubles as the generated test name and as the printed parameter.
    const char* name;
    std::string reply;
    ConnectionResult code;
    // 0 where no status line could be parsed.
    int statusCode;
    // What connection.location() must report; empty unless receive returned Redirect.
    std::string location;
    std::string body;
};

// Prints only the name, so a failing case does not dump its reply bytes, which for the gzip cases
// are binary.
void PrintTo(const ReceiveCase& c, std::ostream* out) {
    *out << c.name;
}

class ReceiveClassificationTest : public testing::TestWithParam<ReceiveCase> {};

TEST_P(ReceiveClassificationTest, ClassifiesAndKeepsTheConnectionOpen) {
    const ReceiveCase& c = GetParam();
    // The server answers a single connection with c.reply and then closes.
    ScriptedServer server(ScriptedExchange::replyWith(c.reply));
    ASSERT_TRUE(server.ok());
    HttpConnection connection;
    HttpResponse out;
    EXPECT_EQ(exchange(server, connection, out), c.code);
    EXPECT_EQ(out.statusCode(), c.statusCode);
    EXPECT_EQ(connection.location(), c.location);
    EXPECT_EQ(out.body(), c.body);
    EXPECT_TRUE(connection.isConnected()); // the caller disconnects
    EXPECT_TRUE(connection.disconnect());
    EXPECT_FALSE(connection.isConnected());
}

// A SOAP fault body. The 500 case shows that a server error still yields Ok with its body kept, so
// the caller can read the fault.
const std::string kFault = "<SOAP-ENV:Fault><faultstring>no</faultstring></SOAP-ENV:Fault>";

// In this table only 301, 302 and 303 with an exact-case "Location" header give Redirect; 307 and
// a lower-case "location" give Failed with no location. The status line must end in CRLF; a bare
// LF gives status 0 with the raw bytes as body. HTTP/1.0 is accepted. A gzip body is decoded; a
// cut gzip body gives Failed with an empty body but keeps status 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiveClassificationTest,
    testing::Values(
        ReceiveCase{"Ok", response("200 OK", "Content-Type: text/xml\r\n", "<r/>"),
                    ConnectionResult::Ok, 200, "", "<r/>"},
        ReceiveCase{"ServerErrorCarriesSoapFault", response("500 Internal", "", kFault),
                    ConnectionResult::Ok, 500, "", kFault},
        ReceiveCase{"MovedWithLocation", response("301 Moved", "Location: https://a/b\r\n", ""),
                    ConnectionResult::Redirect, 301, "https://a/b", ""},
        ReceiveCase{"FoundWithLocation",
                    response("302 Found", "Server: x\r\nLocation: /login.php?x=1\r\n", "moved"),
                    ConnectionResult::Redirect, 302, "/login.php?x=1", "moved"},
        ReceiveCase{"SeeOtherWithLocation", response("303 See Other", "Location: /o\r\n", ""),
                    ConnectionResult::Redirect, 303, "/o", ""},
        ReceiveCase{"FoundWithoutLocation", response("302 Found", "", ""), ConnectionResult::Failed,
                    302, "", ""},
        ReceiveCase{"FoundWithLowerCaseLocation", response("302 Found", "location: /x\r\n", ""),
                    ConnectionResult::Failed, 302, "", ""},
        ReceiveCase{"TemporaryRedirectIsNotFollowed",
                    response("307 Temporary Redirect", "Location: /t\r\n", ""),
                    ConnectionResult::Failed, 307, "", ""},
        ReceiveCase{"Unauthorized", response("401 Unauthorized", "", "denied"),
                    ConnectionResult::Failed, 401, "", "denied"},
        ReceiveCase{"NotFound", response("404 Not Found", "", ""), ConnectionResult::Failed, 404,
                    "", ""},
        ReceiveCase{"NoStatusLine", "garbage without line end", ConnectionResult::Failed, 0, "",
                    "garbage without line end"},
        ReceiveCase{"LineFeedsOnly", "HTTP/1.1 200 OK\n\nbody", ConnectionResult::Failed, 0, "",
                    "HTTP/1.1 200 OK\n\nbody"},
        ReceiveCase{"Http10StatusLine", "HTTP/1.0 200 OK\r\n\r\nold", ConnectionResult::Ok, 200, "",
                    "old"},
        ReceiveCase{
            "GzipBody",
            response("200 OK", "Content-Encoding: gzip\r\n", hltest::gzipCompress("<decoded/>")),
            ConnectionResult::Ok, 200, "", "<decoded/>"},
        ReceiveCase{"BrokenGzipBodyIsDropped",
                    response("200 OK", "Content-Encoding: gzip\r\n",
                             hltest::gzipCompress("<decoded/>").substr(0, 12)),
                    ConnectionResult::Failed, 200, "", ""}),
    [](const testing::TestParamInfo<ReceiveCase>& p) { return std::string(p.param.name); });

// A server that ends without answering: an orderly close leaves nothing usable (the caller
// disconnects), a reset is a read failure that closes the connection.
TEST(HttpConnectionTest, ServerEndingWithoutAnAnswer) {
    // One way the server can end, and the state the connection must be left in.
    struct Case {
        const char* name;
        ScriptedExchange script;
        ConnectionResult code;
        bool stillConnected;
    };
    // The orderly close yields Failed and leaves the socket open for the caller; the reset yields
    // Closed and the connection closes itself.
    for (const Case& c :
         {Case{"empty answer", ScriptedExchange::closeWithoutAnswer(), ConnectionResult::Failed,
               true},
          Case{"reset", ScriptedExchange::reset(), ConnectionResult::Closed, false}}) {
        // Each iteration gets its own server and port, so the second case never sees the first
        // one's connection.
        ScriptedServer server(c.script);
        HttpConnection connection;
        HttpResponse out;
        EXPECT_EQ(exchange(server, connection, out), c.code) << c.name;
        EXPECT_EQ(connection.isConnected(), c.stillConnected) << c.name;
    }
}

// The bytes a scripted server receives for `request`, sent over a plain connection to host.
std::string bytesOnTheWire(const std::string& host, HttpRequest& request) {
    // The empty 200 reply lets receive finish, which ensures the server has read the whole request
    // before it is asked for it.
    ScriptedServer server(ScriptedExchange::replyWith(response("200 OK", "", "")));
    HttpConnection connection;
    EXPECT_EQ(connection.connect(host, server.port(), false), ConnectionResult::Ok);
    EXPECT_FALSE(connection.isSecure());
    EXPECT_EQ(connection.send(request), ConnectionResult::Ok);
    HttpResponse out;
    EXPECT_EQ(connection.receive(out), ConnectionResult::Ok);
    // The bytes of the first request the server read, exactly as they arrived.
    return server.request(0);
}

TEST(HttpConnectionTest, SendsExactGetBytes) {
    // A GET carries no body, Content-Type or Content-Length; the connection always adds Host,
    // Connection, the agent and Accept-Encoding in this order.
    HttpRequest request("localhost", HttpRequest::Get, "/hl/webservice/hlwsdl.php?wsdl");
    EXPECT_EQ(bytesOnTheWire("localhost", request),
              "GET /hl/webservice/hlwsdl.php?wsdl HTTP/1.1\r\n"
              "Host: localhost\r\n"
              "Connection: close\r\n" +
                  kAgent + "Accept-Encoding: gzip\r\n\r\n");
}

TEST(HttpConnectionTest, SendsExactPostBytes) {
    HttpRequest request("127.0.0.1", HttpRequest::Post, "/webservice/hlwsdl.php");
    request.setHeader("Authorization", "Basic dTpw");
    request.setHeader("SOAPAction", "\"urn:hlwsdl#getWeekstate\"");
    const std::string body = "<?xml version=\"1.0\"?>\n<SOAP-ENV:Envelope/>";
    request.setBody(body);
    // The caller's headers follow the agent in the order they were set. The connection then
    // appends Accept-Encoding, Content-Type and a Content-Length taken from the body, here 42
    // bytes.
    EXPECT_EQ(bytesOnTheWire("127.0.0.1", request),
              "POST /webservice/hlwsdl.php HTTP/1.1\r\n"
              "Host: 127.0.0.1\r\n"
              "Connection: close\r\n" +
                  kAgent +
                  "Authorization: Basic dTpw\r\n"
                  "SOAPAction: \"urn:hlwsdl#getWeekstate\"\r\n"
                  "Accept-Encoding: gzip\r\n"
                  "Content-Type: text/xml; charset=utf-8\r\n"
                  "Content-Length: " +
                  std::to_string(body.size()) + "\r\n\r\n" + body);
}

// A connect on an open connection returns Failed without touching the new target: the other server
// sees no connection, and the first socket still carries the exchange.
TEST(HttpConnectionTest, SecondConnectWithoutDisconnectFailsAndKeepsTheFirst) {
    ScriptedServer server(ScriptedExchange::replyWith(response("200 OK", "", "first")));
    ScriptedServer other(ScriptedExchange::replyWith(response("200 OK", "", "other")));
    HttpConnection connection;
    ASSERT_EQ(connection.connect("127.0.0.1", server.port(), false), ConnectionResult::Ok);
    EXPECT_EQ(connection.connect("127.0.0.1", other.port(), false), ConnectionResult::Failed);
    EXPECT_TRUE(connection.isConnected());
    HttpRequest request("127.0.0.1", HttpRequest::Get, "/");
    ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
    HttpResponse out;
    ASSERT_EQ(connection.receive(out), ConnectionResult::Ok);
    EXPECT_EQ(out.body(), "first");
    EXPECT_EQ(other.connectionCount(), 0u);
}

// The server list is played one exchange per accepted connection, in order. The same object
// reconnects after disconnect, and a non-redirect receive clears the location left by the earlier
// 302.
TEST(HttpConnectionTest, OneConnectionServesExchangesInARowAndForgetsTheLastRedirect) {
    ScriptedServer server(
        {ScriptedExchange::replyWith(response("302 Found", "Location: /l\r\n", "")),
         ScriptedExchange::replyWith(response("200 OK", "", "two"))});
    HttpConnection connection;
    HttpResponse first;
    EXPECT_EQ(exchange(server, connection, first), ConnectionResult::Redirect);
    EXPECT_EQ(connection.location(), "/l");
    // Required before reconnecting, since a connect on an open connection fails, as the test above
    // shows.
    connection.disconnect();
    HttpResponse second;
    EXPECT_EQ(exchange(server, connection, second), ConnectionResult::Ok);
    EXPECT_EQ(connection.location(), "");
    EXPECT_EQ(second.body(), "two");
    EXPECT_EQ(server.connectionCount(), 2u);
}

// Letters vary along the body (i=0 gives 'a', i=1 'h', i=131 'i'), so a dropped, doubled or
// reordered chunk changes the content and fails the comparison.
std::string bigBody(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        body[i] = static_cast<char>('a' + (i * 7 + i / 131) % 26);
    }
    return body;
}

TEST(HttpConnectionTest, ReadsResponsesLargerThanTheReadStepWhole) {
    // 3 * 128000 + 17 = 384017 body bytes, so no single read step covers the reply.
    const std::string body = bigBody(3 * 128000 + 17);
    ScriptedExchange oneGo = ScriptedExchange::replyWith(response("200 OK", "", body));
    ScriptedExchange pieces = oneGo;
    pieces.pieceSize = 997;
    ScriptedExchange slow = oneGo;
    // 384017 / 5, rounded down, gives pieces of 76803 bytes, each sent 30 ms after the last.
    slow.pieceSize = body.size() / 5;
    slow.pieceDelay = 30ms;
    for (const ScriptedExchange& script : {oneGo, pieces, slow}) {
        ScriptedServer server(script);
        HttpConnection connection;
        HttpResponse out;
        EXPECT_EQ(exchange(server, connection, out), ConnectionResult::Ok);
        // Compares with == inside EXPECT_TRUE so a failure prints the piece size instead of two
        // 384 KB strings.
        EXPECT_TRUE(out.body() == body) << "piece size " << script.pieceSize;
    }
}

// A "Content-Length" sizes the reading buffer once the header block is in, but what the server
// sends decides: more bytes than announced are all read, fewer end the transfer as cut, and a
// length past the cap costs nothing, however the header block is split across reads.
TEST(HttpConnectionTest, AnnouncedLengthOnlySizesTheReadingBuffer) {
    // 132099 bytes, past one 128000-byte step, so the buffer sizing actually matters.
    const std::string body = bigBody(128000 + 4099);
    const std::string exact = std::to_string(body.size());
    struct Case {
        const char* name;
        std::string length;
        std::size_t pieceSize;
        ConnectionResult code;
    };
    // "fewer than sent" still reads the whole body, because the close ends the transfer. "more
    // than sent" ends as Closed. The 18-digit length must neither allocate nor fail the parse,
    // even when the headers arrive 13 bytes at a time.
    for (const Case& c : {
             Case{"exact", exact, 0, ConnectionResult::Ok},
             Case{"exact, in pieces of 13 bytes", exact, 13, ConnectionResult::Ok},
             Case{"fewer than sent", "1000", 0, ConnectionResult::Ok},
             Case{"more than sent", std::to_string(body.size() * 3), 0, ConnectionResult::Closed},
             Case{"far past the cap", "999999999999999999", 13, ConnectionResult::Closed},
         }) {
        ScriptedExchange script = ScriptedExchange::replyWith(
            response("200 OK", "Content-Length: " + c.length + "\r\n", body));
        script.pieceSize = c.pieceSize;
        ScriptedServer server(script);
        HttpConnection connection;
        HttpResponse out;
        EXPECT_EQ(exchange(server, connection, out), c.code) << c.name;
        // A cut transfer leaves no complete body to compare, so only the Ok cases are checked.
        if (c.code == ConnectionResult::Ok) {
            EXPECT_TRUE(out.body() == body) << c.name;
        }
    }
}

TEST(HttpConnectionTest, SilentServerEndsInClosedAfterTheReceiveTimeout) {
    ScriptedServer server(ScriptedExchange::staySilent());
    HttpConnection connection;
    // This bounds silence between reads; with nothing ever sent, it bounds the whole receive.
    connection.setReceiveTimeout(200ms);
    HttpResponse out;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(exchange(server, connection, out), ConnectionResult::Closed);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    // A timed-out receive closes the connection itself, unlike the orderly-close case above.
    EXPECT_FALSE(connection.isConnected());
}

TEST(HttpConnectionTest, ReceiveTimeoutCountsSilenceNotTheWholeResponse) {
    // Eight pieces, 250 ms apart: two seconds in all, twice the bound, while the longest
    // silence leaves the bound a wide margin on a busy machine.
    ScriptedExchange slow = ScriptedExchange::replyWith(response("200 OK", "", bigBody(4000)));
    slow.pieceSize = 500;
    slow.pieceDelay = 250ms;
    ScriptedServer server(slow);
    HttpConnection connection;
    connection.setReceiveTimeout(1000ms);
    HttpResponse out;
    // Ok shows that each arriving piece restarts the 1000 ms silence count, although the whole
    // reply takes about 2 s.
    EXPECT_EQ(exchange(server, connection, out), ConnectionResult::Ok);
    EXPECT_EQ(out.body().size(), 4000u);
}

TEST(HttpConnectionTest, WriteToAClosedConnectionClosesWithoutSigpipe) {
    ScriptedExchange closer = ScriptedExchange::reset();
    // The server resets without reading, so the request meets a peer that has gone away.
    closer.readRequest = false;
    ScriptedServer server(closer);
    HttpConnection connection;
    ASSERT_EQ(connection.connect("127.0.0.1", server.port(), false), ConnectionResult::Ok);
    HttpRequest request("127.0.0.1", HttpRequest::Post, "/");
    // A 32 MiB body (32 << 20 bytes) is far more than socket buffers hold, so send is still
    // writing when the reset lands. The process surviving shows no SIGPIPE was raised.
    request.setBody(std::string(32u << 20, 'p'));
    EXPECT_EQ(connection.send(request), ConnectionResult::Closed);
    EXPECT_FALSE(connection.isConnected());
}

// Never connected: send gives Failed, receive gives Closed, and disconnect still returns true.
TEST(HttpConnectionTest, OperationsOnAClosedConnection) {
    HttpConnection connection;
    HttpRequest request("h", HttpRequest::Get, "/");
    HttpResponse out;
    EXPECT_EQ(connection.send(request), ConnectionResult::Failed);
    EXPECT_EQ(connection.receive(out), ConnectionResult::Closed);
    EXPECT_TRUE(connection.disconnect());
}

// A listener that never accepts and whose queue is full drops new connection requests, so a
// connect to it waits until its bound.
TEST(HttpConnectionTest, ConnectWaitIsBounded) {
    // No port is bound explicitly: the zeroed address asks the kernel for one, which getsockname
    // then reads back.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0 with no accept call lets the queue fill after very few connections.
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
    std::vector<int> fillers;
    // Four nonblocking connects fill the queue. Their results are ignored, since a nonblocking
    // connect normally reports that it is still in progress.
    for (int i = 0; i < 4; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }

    HttpConnection connection;
    connection.setConnectTimeout(300ms);
    const auto start = std::chrono::steady_clock::now();
    // The refused port is given as the listener's real port, converted back to host order.
    EXPECT_EQ(connection.connect("127.0.0.1", ntohs(address.sin_port), false),
              ConnectionResult::Failed);
    const auto waited = std::chrono::steady_clock::now() - start;
    // At least the 300 ms bound, and well under the system's own connect timeout, which would take
    // far longer than 10 s.
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 10s);
    for (int fd : fillers) {
        ::close(fd);
    }
    ::close(listener);
}

// Three distinct failures: a port where nothing listens, a name under ".invalid" that never
// resolves, and port 0. Each gives Failed and leaves the object disconnected, so it can be reused.
TEST(HttpConnectionTest, ConnectFailuresGiveFailed) {
    HttpConnection connection;
    const int nobodyListens = hltest::freeLoopbackPort();
    EXPECT_EQ(connection.connect("127.0.0.1", nobodyListens, false), ConnectionResult::Failed);
    EXPECT_EQ(connection.connect("no-such-host.invalid", 80, false), ConnectionResult::Failed);
    EXPECT_EQ(connection.connect("127.0.0.1", 0, false), ConnectionResult::Failed);
    EXPECT_FALSE(connection.isConnected());
}

} // namespace
