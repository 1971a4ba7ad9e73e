#pragma once
// Idle time on running project timers: when the session has been idle (no keyboard or mouse) for
// longer than the setting while a timer ran, the user is asked on coming back whether the idle
// time stays on the timers or comes off. The watch decides when to ask and how long the idle
// time was; the window asks.
#include <cstdint>

class IdleWatch {
public:
    enum class Action : int {
        None = 0,
        Ask = 1, // the user came back after a long idle time: ask about idleMs()
    };

    // Called every few seconds. `sessionIdleMs` is how long the session has had no input (below
    // zero when unknown, which switches the watch off), `timersRunning` whether any project timer
    // runs, `thresholdMinutes` the setting, `nowMs` a monotonic clock.
    Action check(std::int64_t sessionIdleMs, bool timersRunning, int thresholdMinutes,
                 std::uint64_t nowMs);
    // The idle time asked about: from the last input before it to the first input after it.
    std::uint64_t idleMs() const { return idleMs_; }
    // While the question is open, check() asks nothing more; the answer ends it.
    void answered() { asking_ = false; }

private:
    bool away_ = false;
    bool asking_ = false;
    std::uint64_t awaySinceMs_ = 0; // the last input before the idle time
    std::int64_t lastIdleMs_ = 0;
    std::uint64_t idleMs_ = 0;
};
