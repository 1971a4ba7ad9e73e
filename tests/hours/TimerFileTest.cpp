// The file of running timers: its format (a table of good and damaged files) and a real file in a
// scratch folder kept in step with the timers, resumed by the next run of the same user and
// server only, from the wall-clock start whatever the monotonic clock did meanwhile.
#include "hours/core/TimerFile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(TimerFile, FormatReadsBackAndDamagedFilesAreRefused) {
    const TimerFileContents contents{
        "jan", "https://hours.example.com/", {{5004, 1765900000}, {7, 0}}};
    const std::string text = printTimerFile(contents);
    EXPECT_EQ(text, "Horalux timers 1\nuser=jan\nserver=https://hours.example.com/\n"
                    "timer=5004 1765900000\ntimer=7 0\n");
    const auto back = parseTimerFile(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->user, "jan");
    EXPECT_EQ(back->server, "https://hours.example.com/");
    ASSERT_EQ(back->timers.size(), 2u);
    EXPECT_EQ(back->timers[0].bookingId, 5004);
    EXPECT_EQ(back->timers[0].wallStart, 1765900000);

    EXPECT_TRUE(parseTimerFile("Horalux timers 1\nuser=\nserver=")); // no timers, no last LF
    EXPECT_EQ(printTimerFile({"j\nan", "s", {}}), "");
    const std::string head = "Horalux timers 1\nuser=jan\nserver=s\n";
    for (const std::string& damaged : {
             std::string(),
             std::string("Horalux timers 2\nuser=jan\nserver=s\n"),
             std::string("Horalux timers 1\nserver=s\nuser=jan\n"),
             std::string("Horalux timers 1\nuser=jan\n"),
             head + "timer=5004\n",
             head + "timer=5004 -1\n",
             head + "timer=0 5\n",
             head + "timer=2147483648 5\n",
             head + "timer=5 9223372036854775808\n",
             head + "timer=5 1\ntimer=5 2\n",
             head + "timer=5 1 \n",
             head + "\n",
             head + "note=5 1\n",
         }) {
        EXPECT_FALSE(parseTimerFile(damaged)) << damaged;
    }
}

TEST(TimerFile, KeptInStepAndResumedOnlyForTheSameUserAndServer) {
    hltest::TempDir home;
    const TimerFile file(home.file("share/Horalux/timers.txt"));
    const std::string user = "jan", server = "https://hours.example.com/";
    ProjectTimers timers;
    timers.setOnChange([&] { ASSERT_TRUE(file.save(timers, user, server)); });
    const std::int64_t wallStart = 1765900000;
    timers.start(5004, 500000, wallStart);
    timers.start(5001, 800000, wallStart + 300);
    timers.start(5002, 900000, wallStart + 400);
    timers.stop(5002);

    struct stat info {};
    ASSERT_EQ(::stat(file.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(hltest::readFile(file.path()),
              "Horalux timers 1\nuser=jan\nserver=https://hours.example.com/\n"
              "timer=5001 1765900300\ntimer=5004 1765900000\n");

    // The next run, two hours later, after a restart of the machine: the monotonic clock is
    // smaller than the time the timers have run.
    const std::uint64_t nowMs = 60000;
    const std::int64_t wallNow = wallStart + 7200;
    ProjectTimers resumed;
    EXPECT_EQ(file.restore(resumed, user, server, nowMs, wallNow), 2u);
    EXPECT_EQ(resumed.elapsedMs(5004, nowMs), 7200000u);
    EXPECT_EQ(resumed.elapsedMs(5001, nowMs + 1000), 6901000u);
    EXPECT_EQ(resumed.wallStart(5004), wallStart);
    EXPECT_FALSE(resumed.running(5002));

    struct Case {
        const char* name;
        std::string user, server;
    };
    for (const Case& c :
         {Case{"other user", "piet", server},
          Case{"other server", user, "https://other.example.com/"}, Case{"no user", "", server}}) {
        ProjectTimers other;
        EXPECT_EQ(file.restore(other, c.user, c.server, nowMs, wallNow), 0u) << c.name;
        EXPECT_EQ(other.size(), 0u) << c.name;
    }

    // A start ahead of the wall clock (the clock was set back) counts from now.
    ProjectTimers ahead;
    file.restore(ahead, user, server, nowMs, wallStart - 50);
    EXPECT_EQ(ahead.elapsedMs(5004, nowMs + 3000), 3000u);

    // A damaged file is ignored; the next change writes it afresh.
    ASSERT_TRUE(hltest::writeFile(file.path(), "Horalux timers 1\nuser=jan\nserv"));
    ProjectTimers afterDamage;
    EXPECT_EQ(file.restore(afterDamage, user, server, nowMs, wallNow), 0u);
    timers.stop(5001);
    EXPECT_EQ(hltest::readFile(file.path()),
              "Horalux timers 1\nuser=jan\nserver=https://hours.example.com/\n"
              "timer=5004 1765900000\n");
}

} // namespace
