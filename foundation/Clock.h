#pragma once
// The program's one clock, passed to whatever needs the time so tests can set it: the wall clock
// (seconds since 1970, broken down in local time by the user: dates, the day change, the daily
// reminder) and a monotonic millisecond counter (the project timers, so that a change of the
// system time never changes a running timer).
#include <chrono>
#include <cstdint>
#include <ctime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;
    virtual std::uint64_t monotonicMs() const = 0;
};

class SystemClock : public Clock {
public:
    std::int64_t now() const override { return static_cast<std::int64_t>(std::time(nullptr)); }
    std::uint64_t monotonicMs() const override {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
};
