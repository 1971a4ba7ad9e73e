#pragma once
// How the program's test build is sped up and watched from outside: a clock that starts at a
// chosen local moment, a faster schedule of the periodic jobs and a file that records every
// notice shown. Read from the environment only by the test build of HoraluxDesktop (compiled with
// HL_TEST_HOOKS); the shipped program never reads these variables.
#include <ctime>
#include <string>

struct TestHooks {
    // HORALUX_TEST_NOW="YYYY-MM-DD HH:MM:SS" (local time): seconds to add to the system clock so
    // that the program's clock reads that moment at start and runs on from there; 0 without.
    std::time_t clockOffset = 0;
    // HORALUX_TEST_DELAY_DIVISOR=N (1 to 100000): the periodic jobs' delays divided by N.
    int delayDivisor = 1;
    // HORALUX_TEST_NOTICE_LOG=FILE: every notice shown is appended as "title<TAB>message<TAB>go
    // address" and a line end.
    std::string noticeLog;
};

// The hooks the environment asks for; a variable that does not read as described is ignored.
// `now` is the system clock's time at start.
TestHooks readTestHooks(std::time_t now);

// Seconds since 1970 of a local "YYYY-MM-DD HH:MM:SS"; -1 when the text is not one.
std::time_t parseLocalMoment(const std::string& text);

// Appends one notice line to the file; tabs and line ends inside the texts become blanks.
void appendNoticeLine(const std::string& file, const std::string& title, const std::string& message,
                      const std::string& goUrl);
