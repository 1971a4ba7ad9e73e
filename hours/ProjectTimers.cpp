/*
 * Keeps the start time of each running timer by booking id and derives elapsed time on demand from
 * a caller-supplied millisecond clock. The free functions turn an elapsed time into clock text or
 * into hundredths of an hour added to an hours field.
 */
#include "hours/ProjectTimers.h"

#include "l10n/Format.h"

#include <cstdio>

void ProjectTimers::start(int bookingId, std::uint64_t nowMs) {
    // emplace leaves an existing entry alone, so restarting a running timer keeps its first start.
    starts_.emplace(bookingId, nowMs);
}

void ProjectTimers::stop(int bookingId) {
    starts_.erase(bookingId);
}

bool ProjectTimers::running(int bookingId) const {
    return starts_.count(bookingId) != 0;
}

std::uint64_t ProjectTimers::elapsedMs(int bookingId, std::uint64_t nowMs) const {
    const auto found = starts_.find(bookingId);
    // A clock reading earlier than the start gives 0 instead of an unsigned wrap-around.
    if (found == starts_.end() || nowMs < found->second) {
        return 0;
    }
    return nowMs - found->second;
}

std::vector<int> ProjectTimers::bookingIds() const {
    std::vector<int> ids;
    for (const auto& [id, start] : starts_) {
        ids.push_back(id);
    }
    return ids;
}

std::string elapsedText(std::uint64_t elapsedMs) {
    // Whole seconds are counted in integers: the hour fractions of a double would make 60
    // seconds of 59.999... now and then.
    const std::uint64_t seconds = elapsedMs / 1000;
    char text[40];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu",
                  static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

double elapsedHours(std::uint64_t elapsedMs) {
    // Integer division truncates: 5,400,000 ms gives 150 hundredths, so 1.5 hours, and 35,999 ms
    // gives 0.
    const std::uint64_t hundredths = elapsedMs / 36000; // 36 seconds make a hundredth
    return static_cast<double>(hundredths) / 100.0;
}

std::string hoursWithElapsed(const std::string& fieldText, std::uint64_t elapsedMs) {
    return hoursToText(parseHours(fieldText) + elapsedHours(elapsedMs));
}
