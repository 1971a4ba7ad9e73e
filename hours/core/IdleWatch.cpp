/*
 * Watches periodic samples of session idle time: it marks the start of a long idle stretch while
 * timers run, and on the first sample after input returns it measures that stretch and asks once.
 */
#include "hours/core/IdleWatch.h"

IdleWatch::Action IdleWatch::check(std::int64_t sessionIdleMs, bool timersRunning,
                                   int thresholdMinutes, std::uint64_t nowMs) {
    const std::int64_t lastIdle = lastIdleMs_;
    lastIdleMs_ = sessionIdleMs;
    if (sessionIdleMs < 0 || thresholdMinutes <= 0 || asking_) {
        away_ = false;
        return Action::None;
    }
    const std::uint64_t idle = static_cast<std::uint64_t>(sessionIdleMs);
    if (!away_) {
        // With a threshold of 5 the stretch needs 300000 ms; idle above nowMs is refused so that
        // nowMs - idle cannot wrap.
        if (timersRunning && idle >= static_cast<std::uint64_t>(thresholdMinutes) * 60000 &&
            idle <= nowMs) {
            away_ = true;
            awaySinceMs_ = nowMs - idle;
        }
        return Action::None;
    }
    // Still away while the idle time keeps growing; an input starts it again from zero.
    if (sessionIdleMs >= lastIdle) {
        return Action::None;
    }
    away_ = false;
    if (!timersRunning || idle > nowMs || nowMs - idle <= awaySinceMs_) {
        return Action::None;
    }
    // From the last input before to the latest input: awaySince 1000, now 400000 and idle 2000
    // give 397000 ms.
    idleMs_ = nowMs - idle - awaySinceMs_;
    asking_ = true;
    return Action::Ask;
}
