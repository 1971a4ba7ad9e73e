/*
 * Keeps the running timers in a map keyed by booking id. Each holds a monotonic start in
 * milliseconds and a wall-clock start in seconds, and the elapsed time is now minus the monotonic
 * start. Each method that changes the map calls changed(), which runs the onChange callback when
 * one is set. Free functions format an elapsed time as a clock text or as hundredths of an hour.
 */
#include "hours/core/ProjectTimers.h"

#include "l10n/Format.h"

#include <algorithm>
#include <cstdio>

void ProjectTimers::start(int bookingId, std::uint64_t nowMs, std::int64_t wallNow) {
    // emplace leaves an existing timer untouched, and the callback runs only when one was
    // inserted.
    if (timers_.emplace(bookingId, Timer{static_cast<std::int64_t>(nowMs), wallNow}).second) {
        changed();
    }
}

void ProjectTimers::resume(int bookingId, std::uint64_t nowMs, std::int64_t wallStart,
                           std::int64_t wallNow) {
    // The monotonic start is moved back by the wall-clock seconds already run: wallStart 1000,
    // wallNow 1090 and nowMs 5000 give startMs -85000, which reads as 90000 ms.
    const std::int64_t elapsedSeconds = wallNow > wallStart ? wallNow - wallStart : 0;
    // A start more than a few centuries back is no timer anyone ran; it stays within the range.
    constexpr std::int64_t kMaxSeconds = std::int64_t{1} << 40;
    // The 2^40-second clamp keeps the multiplication by 1000 within int64.
    const std::int64_t elapsed = std::min(elapsedSeconds, kMaxSeconds) * 1000;
    timers_.insert_or_assign(
        bookingId, Timer{static_cast<std::int64_t>(nowMs) - elapsed, std::min(wallStart, wallNow)});
    changed();
}

void ProjectTimers::stop(int bookingId) {
    if (timers_.erase(bookingId) != 0) {
        changed();
    }
}

void ProjectTimers::takeOff(std::uint64_t ms, std::uint64_t nowMs) {
    if (timers_.empty()) {
        return;
    }
    for (auto& [id, timer] : timers_) {
        // Each timer loses at most its own elapsed time, so none starts after now; its wall start
        // moves by the whole seconds of the shift.
        const std::int64_t off = static_cast<std::int64_t>(std::min(ms, elapsedMs(id, nowMs)));
        timer.startMs += off;
        timer.wallStart += off / 1000;
    }
    changed();
}

bool ProjectTimers::running(int bookingId) const {
    return timers_.count(bookingId) != 0;
}

std::uint64_t ProjectTimers::elapsedMs(int bookingId, std::uint64_t nowMs) const {
    const auto found = timers_.find(bookingId);
    // A now earlier than the start reads as 0 rather than wrapping the unsigned result.
    if (found == timers_.end() || static_cast<std::int64_t>(nowMs) < found->second.startMs) {
        return 0;
    }
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(nowMs) - found->second.startMs);
}

std::int64_t ProjectTimers::wallStart(int bookingId) const {
    const auto found = timers_.find(bookingId);
    return found == timers_.end() ? 0 : found->second.wallStart;
}

std::vector<int> ProjectTimers::bookingIds() const {
    std::vector<int> ids;
    for (const auto& [id, timer] : timers_) {
        ids.push_back(id);
    }
    return ids;
}

void ProjectTimers::changed() const {
    if (onChange_) {
        onChange_();
    }
}

std::string elapsedText(std::uint64_t elapsedMs) {
    // Whole seconds are counted in integers: the hour fractions of a double would make 60
    // seconds of 59.999... now and then.
    const std::uint64_t seconds = elapsedMs / 1000;
    char text[40];
    // Hours do not wrap at 24, so 90000 s gives "25:00:00".
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

double elapsedHours(std::uint64_t elapsedMs) {
    // The result is truncated: 71999 ms gives 1 hundredth, which is 0.01 hours.
    const std::uint64_t hundredths = elapsedMs / 36000; // 36 seconds make a hundredth
    return static_cast<double>(hundredths) / 100.0;
}

std::string hoursWithElapsed(const std::string& fieldText, std::uint64_t elapsedMs) {
    return hoursToText(parseHours(fieldText) + elapsedHours(elapsedMs));
}
