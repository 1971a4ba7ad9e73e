// Caps on received and decoded bytes: a server that sends without end, or a gzip body that
// inflates without end, must not take all the memory of the desktop.
#include "http/Gzip.h"
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/ScriptedServer.h"
#include "support/TestSupport.h"

#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <optional>

namespace {

using hltest::ScriptedExchange;
using hltest::ScriptedServer;

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kCap = HttpConnection::kMaxResponseBytes;
// A capped receive holds at most the cap of received or decoded bytes (buffers grow in place),
// plus the small coded body of a bomb. Without the caps the cases below reach several times more.
constexpr std::size_t kPeakAllowance = kCap + 8 * kMiB;

const std::string kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n";

// A gzip stream of `size` zero bytes, made in pieces so the test itself stays small.
std::string gzipOfZeros(std::size_t size) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(kMiB, '\0');
    std::string out;
    char buffer[65536];
    for (std::size_t left = size;;) {
        const std::size_t n = std::min(left, zeros.size());
        left -= n;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(n);
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
        if (left == 0) {
            break;
        }
    }
    deflateEnd(&z);
    return out;
}

struct Measured {
    std::optional<ConnectionResult> code; // empty until the receive ran
    std::size_t peakGrowth = 0;
    bool peakKnown = false;
};

Measured receiveFrom(const ScriptedExchange& script) {
    ScriptedServer server(script);
    Measured measured;
#ifdef HL_HAS_ADDRESS_SANITIZER
    measured.peakKnown = false;
#else
    measured.peakKnown = hltest::resetPeakMemory();
#endif
    const std::size_t before = hltest::peakResidentBytes();
    {
        HttpConnection connection;
        EXPECT_EQ(connection.connect("127.0.0.1", server.port(), false), ConnectionResult::Ok);
        HttpRequest request("127.0.0.1", HttpRequest::Get, "/");
        EXPECT_EQ(connection.send(request), ConnectionResult::Ok);
        HttpResponse response;
        measured.code = connection.receive(response);
        if (measured.code == ConnectionResult::Failed) {
            EXPECT_TRUE(response.body().empty());
        }
    }
    const std::size_t after = hltest::peakResidentBytes();
    measured.peakGrowth = after > before ? after - before : 0;
    return measured;
}

TEST(HttpLimitsTest, EndlessBodyEndsInFailedWithinTheCap) {
    ScriptedExchange endless = ScriptedExchange::replyWith(kHead);
    endless.fillerBytes = 8 * kCap; // "endless" for the client; finite if the cap were missing
    Measured measured = receiveFrom(endless);
    EXPECT_EQ(measured.code, ConnectionResult::Failed);
    if (measured.peakKnown) {
        testing::Test::RecordProperty("peakGrowthMiB", std::to_string(measured.peakGrowth / kMiB));
        EXPECT_LT(measured.peakGrowth, kPeakAllowance) << measured.peakGrowth / kMiB << " MiB";
    }
}

TEST(HttpLimitsTest, ResponseOfExactlyTheCapIsRead) {
    ScriptedExchange full = ScriptedExchange::replyWith(kHead);
    full.fillerBytes = kCap - kHead.size();
    EXPECT_EQ(receiveFrom(full).code, ConnectionResult::Ok);
    full.fillerBytes += 1;
    EXPECT_EQ(receiveFrom(full).code, ConnectionResult::Failed);
}

TEST(HttpLimitsTest, GzipBombEndsInFailedWithinTheCap) {
    const std::string bomb = gzipOfZeros(4 * kCap);
    ASSERT_LT(bomb.size(), kMiB);
    Measured measured = receiveFrom(
        ScriptedExchange::replyWith("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + bomb));
    EXPECT_EQ(measured.code, ConnectionResult::Failed);
    if (measured.peakKnown) {
        testing::Test::RecordProperty("peakGrowthMiB", std::to_string(measured.peakGrowth / kMiB));
        EXPECT_LT(measured.peakGrowth, kPeakAllowance) << measured.peakGrowth / kMiB << " MiB";
    }
}

TEST(HttpLimitsTest, GzipBodyOfExactlyTheCapDecodes) {
    const std::string coded = gzipOfZeros(kMaxDecodedBodyBytes);
    ByteBuffer decoded;
    ASSERT_TRUE(gunzipBody(coded, decoded));
    EXPECT_EQ(decoded.size(), kMaxDecodedBodyBytes);
}

} // namespace
