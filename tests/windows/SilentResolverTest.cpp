// A connection to a name whose resolver never answers, run by tests/windows/silent-resolver in
// namespaces of its own where the system's resolver asks a name server that answers nothing (Wine
// hands the lookup to it): the exchange ends at its deadline, and the watcher keeps being called.
#include "http/SilentLookupExchange.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(WindowsNameLookup, AResolverThatNeverAnswersEndsAtTheDeadlineWhileTheWatcherRuns) {
    if (std::getenv("HL_SILENT_RESOLVER") == nullptr) {
        GTEST_SKIP() << "run by tests/windows/silent-resolver, which gives it the silent resolver";
    }
    const SilentLookupOutcome outcome = connectThroughSilentResolver();
    EXPECT_EQ(outcome.result, ConnectionResult::Failed);
    EXPECT_GE(outcome.waitedMs, 1400) << "the lookup had the exchange's time";
    // The resolver itself would have waited 20 s for its answer.
    EXPECT_LT(outcome.waitedMs, 10000) << "the exchange's deadline of 1.5 s ended it";
    EXPECT_GE(outcome.slices, 10) << "the watcher kept being called (the windows paint)";
}
