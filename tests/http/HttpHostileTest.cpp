// A hostile server against the transport, one table: each case is refused within its bounds of
// time (and of peak memory, where the fault was about memory). Real loopback servers, plain and
// TLS; the overall deadline of an exchange is shortened to keep the cases quick.
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/ScriptedServer.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using hltest::repeat;
using hltest::ScriptedExchange;
using hltest::ScriptedServer;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr auto kShortExchange = 1500ms;

const hltest::TestCertificates& certificates() {
    static const hltest::TestCertificates made;
    return made;
}

// A server that sends `bytes` one at a time, a fifth of a second apart: for hours, unless the
// client gives up.
ScriptedExchange trickle(std::string bytes, bool readRequest = true) {
    ScriptedExchange exchange = ScriptedExchange::replyWith(std::move(bytes));
    exchange.pieceSize = 1;
    exchange.pieceDelay = 200ms;
    exchange.readRequest = readRequest;
    return exchange;
}

struct HostileCase {
    const char* name;
    std::function<ScriptedExchange()> script;
    bool tls;
    // Where the exchange must end: the connect (a handshake that never finishes) or the receive.
    bool failsAtConnect;
    ConnectionResult expected;
    std::chrono::milliseconds maxTime;
    std::size_t maxPeakMiB; // 0: not about memory
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

class HostileServerTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileServerTest, IsRefusedWithinItsBounds) {
    const HostileCase& c = GetParam();
    if (c.tls) {
        ASSERT_TRUE(certificates().ok()) << certificates().error();
    }
    hltest::TempDir installDir;
    ASSERT_TRUE(
        hltest::writeFile(installDir.file("cacert.pem"), hltest::readFile(certificates().caCert)));
    hltest::ScopedWorkingDirectory inInstallDir(installDir.path());
    hltest::TlsIdentity identity;
    if (c.tls) {
        identity = {certificates().valid.cert, certificates().valid.key};
    }
    ScriptedServer server(c.script(), identity);
    ASSERT_TRUE(server.ok());

    bool peakKnown = false;
#ifndef HL_HAS_ADDRESS_SANITIZER
    peakKnown = c.maxPeakMiB > 0 && hltest::resetPeakMemory();
#endif
    const std::size_t peakBefore = hltest::peakResidentBytes();
    const Clock::time_point start = Clock::now();
    ConnectionResult result;
    {
        HttpConnection connection;
        connection.setExchangeTimeout(kShortExchange);
        // Tells a TLS server from a plain one that merely looks like one.
        result = connection.connect("localhost", server.port(), c.tls || c.failsAtConnect);
        if (!c.failsAtConnect) {
            ASSERT_EQ(result, ConnectionResult::Ok);
            HttpRequest request("localhost", HttpRequest::Get, "/");
            ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
            HttpResponse response;
            result = connection.receive(response);
            if (result == ConnectionResult::Failed) {
                EXPECT_TRUE(response.headers().empty() || response.body().empty());
            }
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_EQ(result, c.expected);
    RecordProperty("milliseconds", std::to_string(took.count()));
    EXPECT_LT(took, c.maxTime);
    if (peakKnown) {
        const std::size_t after = hltest::peakResidentBytes();
        const std::size_t growth = after > peakBefore ? after - peakBefore : 0;
        RecordProperty("peakGrowthMiB", std::to_string(growth / kMiB));
        EXPECT_LT(growth, c.maxPeakMiB * kMiB) << growth / kMiB << " MiB";
    }
}

const std::string kOk = "HTTP/1.1 200 OK\r\n";

// Bounds of time are generous for a busy machine; without the deadline the trickling cases run
// for hours. Memory: the received bytes (at most the 64 MiB cap) and little else; without the
// header bounds, millions of parsed header pairs took about a gigabyte.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileServerTest,
    testing::Values(
        HostileCase{"MillionsOfHeaderLines",
                    [] { return ScriptedExchange::replyWith(kOk + repeat("a: b\r\n", 10000000)); },
                    false, false, ConnectionResult::Failed, 30s, 64 + 32},
        HostileCase{"OneEndlessHeaderLine",
                    [] {
                        return ScriptedExchange::replyWith(
                            kOk + "X: " + std::string(60 * kMiB, 'x') + "\r\n\r\nbody");
                    },
                    false, false, ConnectionResult::Failed, 30s, 64 + 32},
        HostileCase{"EndlessStatusLine",
                    [] {
                        return ScriptedExchange::replyWith(
                            "HTTP/1.1 200 " + std::string(60 * kMiB, 'x') + "\r\n\r\n");
                    },
                    false, false, ConnectionResult::Failed, 30s, 64 + 32},
        HostileCase{"TricklingBody",
                    [] { return trickle(kOk + "\r\n" + std::string(100000, 'x')); }, false, false,
                    ConnectionResult::Closed, 10s, 0},
        HostileCase{"TricklingBodyOverTls",
                    [] { return trickle(kOk + "\r\n" + std::string(100000, 'x')); }, true, false,
                    ConnectionResult::Closed, 10s, 0},
        HostileCase{"TricklingHeaders",
                    [] { return trickle(kOk + repeat("X-Slow: 1\r\n", 10000)); }, false, false,
                    ConnectionResult::Closed, 10s, 0},
        // A TLS record header announcing 16 KiB of handshake, then a byte at a time.
        HostileCase{"TricklingHandshake",
                    [] {
                        return trickle(std::string("\x16\x03\x03\x40\x00", 5) +
                                           std::string(16384, 'x'),
                                       false);
                    },
                    false, true, ConnectionResult::Failed, 10s, 0},
        HostileCase{"BodyCutShortOfItsLength",
                    [] {
                        return ScriptedExchange::replyWith(kOk + "Content-Length: 100\r\n\r\n" +
                                                           std::string(50, 'x'));
                    },
                    false, false, ConnectionResult::Closed, 10s, 0},
        HostileCase{"BodyCutShortOfItsLengthOverTlsWithoutCloseNotify",
                    [] {
                        ScriptedExchange cut = ScriptedExchange::replyWith(
                            kOk + "Content-Length: 100\r\n\r\n" + std::string(50, 'x'));
                        cut.closeNotify = false;
                        return cut;
                    },
                    true, false, ConnectionResult::Closed, 10s, 0},
        HostileCase{
            "UnreadableContentLength",
            [] { return ScriptedExchange::replyWith(kOk + "Content-Length: 5x\r\n\r\nhello"); },
            false, false, ConnectionResult::Failed, 10s, 0}),
    [](const testing::TestParamInfo<HostileCase>& p) { return std::string(p.param.name); });

// What stays usable: a body without "Content-Length" ends at the close, also over TLS without
// close_notify, and a body of exactly its length is whole.
TEST(HostileServerTest, BodiesThatEndAtTheCloseOrAtTheirLengthAreWhole) {
    ASSERT_TRUE(certificates().ok()) << certificates().error();
    hltest::TempDir installDir;
    ASSERT_TRUE(
        hltest::writeFile(installDir.file("cacert.pem"), hltest::readFile(certificates().caCert)));
    hltest::ScopedWorkingDirectory inInstallDir(installDir.path());
    struct Case {
        const char* name;
        std::string reply;
        bool tls;
        bool closeNotify;
        std::string body;
    };
    for (const Case& c : {
             Case{"no length", kOk + "\r\nto the close", false, true, "to the close"},
             Case{"no length, TLS without close_notify", kOk + "\r\nto the close", true, false,
                  "to the close"},
             Case{"exact length", kOk + "content-length: 5\r\n\r\nhello", false, true, "hello"},
             Case{"same length twice", kOk + "Content-Length: 2\r\nContent-Length: 2\r\n\r\nok",
                  true, true, "ok"},
         }) {
        ScriptedExchange exchange = ScriptedExchange::replyWith(c.reply);
        exchange.closeNotify = c.closeNotify;
        hltest::TlsIdentity identity;
        if (c.tls) {
            identity = {certificates().valid.cert, certificates().valid.key};
        }
        ScriptedServer server(exchange, identity);
        HttpConnection connection;
        ASSERT_EQ(connection.connect("localhost", server.port(), c.tls), ConnectionResult::Ok)
            << c.name;
        HttpRequest request("localhost", HttpRequest::Get, "/");
        ASSERT_EQ(connection.send(request), ConnectionResult::Ok) << c.name;
        HttpResponse response;
        EXPECT_EQ(connection.receive(response), ConnectionResult::Ok) << c.name;
        EXPECT_EQ(response.body(), c.body) << c.name;
    }
}

// The silence bound still holds alone: a server that sends nothing is given up after the receive
// time-out, well before the exchange's deadline.
TEST(HostileServerTest, SilenceEndsTheReceiveBeforeTheDeadline) {
    ScriptedServer server(ScriptedExchange::staySilent());
    HttpConnection connection;
    connection.setReceiveTimeout(300ms);
    connection.setExchangeTimeout(60s);
    ASSERT_EQ(connection.connect("127.0.0.1", server.port(), false), ConnectionResult::Ok);
    HttpRequest request("127.0.0.1", HttpRequest::Get, "/");
    ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
    HttpResponse response;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(connection.receive(response), ConnectionResult::Closed);
    EXPECT_LT(Clock::now() - start, 10s);
}

} // namespace
