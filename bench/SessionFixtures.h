#pragma once
// What the benchmarks of the week session share: a clock at noon of the demo service's seed day,
// and a user who is never asked anything in a window that shows nothing.
#include "hours/core/WeekSession.h"

#include <cstdint>
#include <ctime>

namespace benchsupport {

// Noon of Thursday 17 December 2026, the demo service's seed day, in local time.
inline std::int64_t thursdayNoon() {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 17;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

class NoonClock : public Clock {
public:
    std::int64_t now() const override { return now_; }
    std::uint64_t monotonicMs() const override { return 1000; }
    std::int64_t now_ = thursdayNoon();
};

class SilentUser : public SessionQuestions, public SessionDisplay {
public:
    UnsavedAnswer askUnsaved(UnsavedCase) override { return UnsavedAnswer::Stay; }
    bool confirmSubmit() override { return false; }
    void report(const StatusReport& status) override { failed = status.kind == StatusKind::Error; }
    void rowsGone() override {}
    void rowsLoaded() override {}
    void collectInput() override {}
    void inputChanged() override {}
    bool failed = false;
};

} // namespace benchsupport
