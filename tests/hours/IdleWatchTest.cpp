// When to ask about idle time on running timers, as a table of sample sequences (the session's
// idle time every few seconds), and taking the idle time off the timers.
#include "hours/core/IdleWatch.h"
#include "hours/core/ProjectTimers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each sample is one reading handed to IdleWatch::check. It holds the session's idle time (-1
// where it is unknown), whether a timer runs, and the monotonic time of the reading. The expected
// action defaults to None, so only the readings that should ask name it.
struct Sample {
    std::int64_t idleMs;
    bool timersRunning;
    std::uint64_t nowMs;
    IdleWatch::Action expected = IdleWatch::Action::None;
};

constexpr std::uint64_t kMinute = 60000;
// Starting at 1000 minutes leaves room to go back in time. In "timer started while already idle",
// 20 idle minutes at kStart + 17 minutes put the idle start at kStart - 3 minutes, still far above
// zero.
constexpr std::uint64_t kStart = 1000 * kMinute; // the monotonic clock when the samples begin

TEST(IdleWatch, AsksOnceWhenTheUserComesBackAfterALongIdleTimeWithATimerRunning) {
    using A = IdleWatch::Action;
    struct Case {
        const char* name;
        int thresholdMinutes;
        std::vector<Sample> samples;
        // This is the span from the idle start to the last input of the return. In "back after 12
        // minutes", the idle start is kStart + 12 min - 12 min = kStart, and the return's input is
        // at kStart + 12 min + 5000 - 2000. That gives 12 minutes + 3000.
        std::uint64_t idleMs = 0; // asked about, when the last Ask comes
    };
    const std::int64_t m = static_cast<std::int64_t>(kMinute);
    for (const Case& c : {
             Case{"back after 12 minutes",
                  10,
                  {{5 * m, true, kStart + 5 * kMinute},
                   {11 * m, true, kStart + 11 * kMinute},
                   {12 * m, true, kStart + 12 * kMinute},
                   {2000, true, kStart + 12 * kMinute + 5000, A::Ask}},
                  12 * kMinute + 3000},
             Case{"short idle times never ask",
                  10,
                  {{9 * m, true, kStart + 9 * kMinute}, {1000, true, kStart + 9 * kMinute + 5000}}},
             Case{"no timer running", 10, {{15 * m, false, kStart}, {0, false, kStart + 5000}}},
             Case{"timer stopped while away (by the file, say)",
                  10,
                  {{15 * m, true, kStart}, {0, false, kStart + 5000}}},
             Case{"switched off", 0, {{60 * m, true, kStart}, {0, true, kStart + 5000}}},
             Case{"idle time unknown", 10, {{-1, true, kStart}, {-1, true, kStart + 5000}}},
             Case{"timer started while already idle counts from the idle start",
                  10,
                  {{3 * m, false, kStart},
                   {20 * m, true, kStart + 17 * kMinute},
                   {1000, true, kStart + 17 * kMinute + 10000, A::Ask}},
                  20 * kMinute + 9000},
             Case{"asks again only after a new idle time",
                  1,
                  {{2 * m, true, kStart},
                   {0, true, kStart + 1000, A::Ask},
                   {2 * m, true, kStart + 2 * kMinute + 1000},
                   {0, true, kStart + 2 * kMinute + 2000}}, // the first question is still open
                  2 * kMinute + 1000},
         }) {
        // A fresh watch for each case, so no idle start or open question carries over from the
        // case before.
        IdleWatch watch;
        std::size_t index = 0;
        for (const Sample& sample : c.samples) {
            EXPECT_EQ(
                watch.check(sample.idleMs, sample.timersRunning, c.thresholdMinutes, sample.nowMs),
                sample.expected)
                << c.name << ", sample " << index++;
        }
        // Checked after all samples. In "asks again only after a new idle time" it stays at the
        // first question's 2 minutes + 1000: no second Ask came while that question was
        // unanswered.
        EXPECT_EQ(watch.idleMs(), c.idleMs) << c.name;
    }
}

// Until answered() is called, a new return would not ask; this test calls it between the two idle
// periods.
TEST(IdleWatch, AnsweringOpensTheWayForTheNextQuestion) {
    IdleWatch watch;
    const std::int64_t m = static_cast<std::int64_t>(kMinute);
    EXPECT_EQ(watch.check(11 * m, true, 10, kStart), IdleWatch::Action::None);
    EXPECT_EQ(watch.check(0, true, 10, kStart + 1000), IdleWatch::Action::Ask);
    watch.answered();
    EXPECT_EQ(watch.check(30 * m, true, 10, kStart + 30 * kMinute), IdleWatch::Action::None);
    EXPECT_EQ(watch.check(0, true, 10, kStart + 30 * kMinute + 1000), IdleWatch::Action::Ask);
    // The second idle period starts at kStart + 30 min - 30 min = kStart and ends with input at
    // kStart + 30 min + 1000. That gives 30 minutes + 1000, not counting the 11 minutes of the
    // first period.
    EXPECT_EQ(watch.idleMs(), 30 * kMinute + 1000);
}

TEST(IdleWatch, TakingTheIdleTimeOffMovesEachStartButNeverBeforeItsRun) {
    ProjectTimers timers;
    int changes = 0;
    timers.setOnChange([&] { ++changes; });
    timers.start(1, 0, 1765900000);                   // ran 60 minutes
    timers.start(2, 50 * kMinute, 1765900000 + 3000); // ran 10 minutes
    // This takes 20 minutes off both timers at monotonic time 60 minutes. Timer 1 ran 60 minutes
    // and keeps 40. Timer 2 ran only 10, so its start moves no further than now and keeps 0.
    timers.takeOff(20 * kMinute, 60 * kMinute);
    EXPECT_EQ(timers.elapsedMs(1, 60 * kMinute), 40 * kMinute);
    EXPECT_EQ(timers.elapsedMs(2, 60 * kMinute), 0u);
    // The wall start is counted in seconds. Timer 1 moves by the full 1200 seconds. Timer 2 moves
    // only by the 600 seconds it ran, from +3000 to +3600.
    EXPECT_EQ(timers.wallStart(1), 1765900000 + 1200);
    EXPECT_EQ(timers.wallStart(2), 1765900000 + 3600);
    EXPECT_EQ(changes, 3); // two starts and the change, which the file follows
}

} // namespace
