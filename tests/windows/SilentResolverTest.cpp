// A connection to a name whose resolver never answers, run by tests/windows/silent-resolver in
// namespaces of its own where the system's resolver asks a name server that answers nothing (Wine
// hands the lookup to it): the exchange ends at its deadline, and the watcher keeps being called.
#include "http/HttpConnection.h"
#include "http/NetworkWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

class CountingWatcher : public NetworkWaitWatcher {
public:
    void exchangeBegins() override {}
    void exchangeEnds() override {}
    void stillWaiting() override { ++slices; }
    int slices = 0;
};

} // namespace

TEST(WindowsNameLookup, AResolverThatNeverAnswersEndsAtTheDeadlineWhileTheWatcherRuns) {
    if (std::getenv("HL_SILENT_RESOLVER") == nullptr) {
        GTEST_SKIP() << "run by tests/windows/silent-resolver, which gives it the silent resolver";
    }
    CountingWatcher watcher;
    setNetworkWaitWatcher(&watcher);
    HttpConnection connection;
    connection.setExchangeTimeout(std::chrono::milliseconds(1500));
    const auto start = std::chrono::steady_clock::now();
    const ConnectionResult result = connection.connect("hours.horalux-test.example", 80, false);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    setNetworkWaitWatcher(nullptr);
    EXPECT_EQ(result, ConnectionResult::Failed);
    EXPECT_GE(waited.count(), 1400) << "the lookup had the exchange's time";
    // The resolver itself would have waited 20 s for its answer.
    EXPECT_LT(waited.count(), 10000) << "the exchange's deadline of 1.5 s ended it";
    EXPECT_GE(watcher.slices, 10) << "the watcher kept being called (the windows paint)";
}
