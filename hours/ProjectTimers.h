#pragma once
// The running project timers, by booking id, on a monotonic millisecond clock. They belong to the
// program rather than to a list of rows: a reload, a save or a switch to the settings panel and
// back leaves them running, and a timer whose project is missing from a list shows again once its
// project is back.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ProjectTimers {
public:
    // Starts the timer of a booking; a running one keeps its start.
    void start(int bookingId, std::uint64_t nowMs);
    void stop(int bookingId);
    bool running(int bookingId) const;
    // Milliseconds since the start; 0 for a timer that does not run.
    std::uint64_t elapsedMs(int bookingId, std::uint64_t nowMs) const;
    std::size_t size() const { return starts_.size(); }
    std::vector<int> bookingIds() const;

private:
    std::map<int, std::uint64_t> starts_;
};

// "hh:mm:ss", each at least two digits.
std::string elapsedText(std::uint64_t elapsedMs);
// The elapsed hours cut (not rounded) to hundredths.
double elapsedHours(std::uint64_t elapsedMs);
// The text of an hours field after the elapsed time is added to it (two decimals).
std::string hoursWithElapsed(const std::string& fieldText, std::uint64_t elapsedMs);
