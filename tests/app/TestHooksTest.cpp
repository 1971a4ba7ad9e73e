// The test build's hooks read from the environment: a moment that does not read exactly as
// "YYYY-MM-DD HH:MM:SS" or a divisor out of range is ignored, so a typo never runs the test
// build with a half-set clock.
#include "app/TestHooks.h"

#include "support/ScratchHome.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TestHooks, ReadTheClockTheScheduleAndTheLogFromTheEnvironment) {
    ScratchHome home;
    home.set("HORALUX_TEST_NOW", "2026-12-18 16:59:58");
    home.set("HORALUX_TEST_DELAY_DIVISOR", "20");
    home.set("HORALUX_TEST_NOTICE_LOG", home.root() + "/notices.log");
    const std::time_t now = parseLocalMoment("2026-12-18 10:00:00");
    ASSERT_GT(now, 0);
    const TestHooks hooks = readTestHooks(now);
    EXPECT_EQ(hooks.clockOffset, 6 * 3600 + 59 * 60 + 58);
    EXPECT_EQ(hooks.delayDivisor, 20);

    appendNoticeLine(hooks.noticeLog, "Title", "two\nlines\tand a tab", "");
    appendNoticeLine(hooks.noticeLog, "T", "m", "http://x/");
    EXPECT_EQ(hltest::readFile(hooks.noticeLog), "Title\ttwo lines and a tab\t\nT\tm\thttp://x/\n");
}

TEST(TestHooks, WithoutThemOrWithUnreadableValuesNothingChanges) {
    ScratchHome home;
    for (const char* moment :
         {"", "2026-12-18", "2026-12-18 16:59", "2026-13-18 16:59:58", "2026-12-18 16:59:58x"}) {
        home.set("HORALUX_TEST_NOW", moment);
        EXPECT_EQ(readTestHooks(1000000).clockOffset, 0) << moment;
    }
    for (const char* divisor : {"", "0", "-5", "20x", "100001"}) {
        home.set("HORALUX_TEST_DELAY_DIVISOR", divisor);
        EXPECT_EQ(readTestHooks(1000000).delayDivisor, 1) << divisor;
    }
    home.set("HORALUX_TEST_NOTICE_LOG", nullptr);
    EXPECT_TRUE(readTestHooks(1000000).noticeLog.empty());
}

} // namespace
