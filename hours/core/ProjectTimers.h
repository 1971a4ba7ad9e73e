#pragma once
// The running project timers, by booking id, on a monotonic millisecond clock. They belong to the
// program rather than to a list of rows: a reload, a save or a switch to the settings panel and
// back leaves them running, and a timer whose project is missing from a list shows again once its
// project is back.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Each timer also keeps the wall-clock second it started at, which only a file that outlives the
// program needs: the time shown is counted on the monotonic clock.
class ProjectTimers {
public:
    // Starts the timer of a booking at `nowMs` (monotonic) and `wallNow` (seconds since 1970); a
    // running one keeps its start.
    void start(int bookingId, std::uint64_t nowMs, std::int64_t wallNow);
    // Starts the timer of a booking that started at `wallStart` (kept from an earlier run), so
    // that it shows the wall-clock time since then (none when wallStart lies ahead of wallNow).
    void resume(int bookingId, std::uint64_t nowMs, std::int64_t wallStart, std::int64_t wallNow);
    void stop(int bookingId);
    // Takes `ms` off every running timer (at most the time it has run), as if each had started
    // that much later.
    void takeOff(std::uint64_t ms, std::uint64_t nowMs);
    bool running(int bookingId) const;
    // Milliseconds since the start; 0 for a timer that does not run.
    std::uint64_t elapsedMs(int bookingId, std::uint64_t nowMs) const;
    // The wall-clock start of a running timer; 0 for one that does not run.
    std::int64_t wallStart(int bookingId) const;
    std::size_t size() const { return timers_.size(); }
    std::vector<int> bookingIds() const;
    // Called after every start, resume and stop that changed the set of running timers.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    struct Timer {
        // Monotonic milliseconds; below zero for a timer resumed from before the clock's start.
        std::int64_t startMs = 0;
        std::int64_t wallStart = 0;
    };
    void changed() const;
    std::map<int, Timer> timers_;
    std::function<void()> onChange_;
};

// "hh:mm:ss", each at least two digits.
std::string elapsedText(std::uint64_t elapsedMs);
// The elapsed hours cut (not rounded) to hundredths.
double elapsedHours(std::uint64_t elapsedMs);
// The text of an hours field after the elapsed time is added to it (two decimals).
std::string hoursWithElapsed(const std::string& fieldText, std::uint64_t elapsedMs);
