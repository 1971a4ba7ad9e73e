// Name lookup inside the exchange's deadline, with the windows' watcher called meanwhile: against
// a name server that swallows every query (a probe in namespaces of its own), and the ordinary
// answers (a dotted address, a name from /etc/hosts, a name nobody knows).
#include "http/NameLookup.h"
#include "http/HttpConnection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

TEST(NameLookup, AResolverThatNeverAnswersEndsAtTheDeadlineWhileTheWatcherRuns) {
    const std::string output = hltest::programOutput({HL_SILENT_RESOLVER_PROBE});
    if (output.empty()) {
        GTEST_SKIP() << "no mount and network namespaces for the probe on this machine";
    }
    int result = -1, waitedMs = -1, slices = -1, queries = -1;
    ASSERT_EQ(std::sscanf(output.c_str(), "result=%d waited_ms=%d slices=%d queries=%d", &result,
                          &waitedMs, &slices, &queries),
              4)
        << output;
    EXPECT_GE(queries, 1) << "the resolver asked the silent server";
    EXPECT_EQ(result, static_cast<int>(ConnectionResult::Failed));
    EXPECT_GE(waitedMs, 1400) << "the lookup had the exchange's time";
    // The resolver itself would have waited 20 s for its answer.
    EXPECT_LT(waitedMs, 10000) << "the exchange's deadline of 1.5 s ended it";
    EXPECT_GE(slices, 10) << "the watcher kept being called (the windows paint)";
}

TEST(NameLookup, OrdinaryAnswers) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    struct Case {
        const char* host;
        NameLookup expected;
        const char* address;
    };
    const Case cases[] = {
        {"127.0.0.1", NameLookup::Found, "127.0.0.1"},
        {"10.1.2.3", NameLookup::Found, "10.1.2.3"},
        {"localhost", NameLookup::Found, "127.0.0.1"},
        {"", NameLookup::NotFound, nullptr},
        {"no-such-host.invalid", NameLookup::NotFound, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        IPv4Address address;
        address.bytes = {4, 3, 2, 1};
        EXPECT_EQ(lookUpIPv4(c.host, deadline, address), c.expected);
        const std::string text =
            std::to_string(address.bytes[0]) + "." + std::to_string(address.bytes[1]) + "." +
            std::to_string(address.bytes[2]) + "." + std::to_string(address.bytes[3]);
        EXPECT_EQ(text, c.address ? c.address : "4.3.2.1") << "untouched unless found";
    }
}

} // namespace
