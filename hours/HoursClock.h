#pragma once
// The two clocks of the hours views: the wall clock (seconds since 1970, for the selected date and
// the day change at midnight) and a monotonic millisecond counter (for the project timers, so that
// a change of the system time never changes a running timer). Passed in so tests can set both.
#include <chrono>
#include <cstdint>
#include <ctime>

class HoursClock {
public:
    virtual ~HoursClock() = default;
    virtual std::int64_t now() const = 0;
    virtual std::uint64_t monotonicMs() const = 0;
};

class SystemHoursClock : public HoursClock {
public:
    std::int64_t now() const override { return static_cast<std::int64_t>(std::time(nullptr)); }
    std::uint64_t monotonicMs() const override {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
};
