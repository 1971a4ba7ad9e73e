// The names that mean this machine without asking the resolver, and the ones that only look
// like them.
#include "http/LocalNames.h"
#include "http/HttpConnection.h"
#include "http/HttpRequest.h"
#include "http/HttpResponse.h"
#include "support/ScriptedServer.h"

#include <gtest/gtest.h>

namespace {

TEST(LocalNames, OnlyLocalhostAndTheNamesBelowItAreLoopback) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"localhost", true},
        {"LocalHost", true},
        {"localhost.", true},
        {"app.localhost", true},
        {"a.b.LOCALHOST.", true},
        {"localhost.example.com", false},
        {"notlocalhost", false},
        {"localhostx", false},
        {".localhost", false},
        {"a..localhost", false},
        {"", false},
        {"127.0.0.1", false},
        {"localhost:8080", false},
        {"example.com", false},
    };
    for (const Case& c : cases) {
        IPv4Address address;
        address.bytes = {4, 3, 2, 1};
        EXPECT_EQ(loopbackName(c.host, address), c.loopback) << c.host;
        const IPv4Address expected{c.loopback ? std::array<std::uint8_t, 4>{127, 0, 0, 1}
                                              : std::array<std::uint8_t, 4>{4, 3, 2, 1}};
        EXPECT_TRUE(address == expected) << c.host;
    }
}

// A name below "localhost" reaches a server on the loopback address, which no resolver of this
// machine would have found.
TEST(LocalNames, ANameBelowLocalhostReachesTheLoopbackServer) {
    hltest::ScriptedServer server(
        hltest::ScriptedExchange::replyWith("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    HttpConnection connection;
    ASSERT_EQ(connection.connect("hours.localhost", server.port(), false), ConnectionResult::Ok);
    HttpRequest request("hours.localhost", HttpRequest::Get, "/");
    HttpResponse response;
    ASSERT_EQ(connection.send(request), ConnectionResult::Ok);
    EXPECT_EQ(connection.receive(response), ConnectionResult::Ok);
    EXPECT_EQ(response.body(), "ok");
}

} // namespace
