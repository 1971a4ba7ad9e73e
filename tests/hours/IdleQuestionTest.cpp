// The idle-time question with a fake session idle source: it comes when the user is back after
// more idle minutes than the setting while a timer ran; "Take off" takes the idle time off the
// timer, "Keep" leaves it; switched off, or with the idle time unknown, nothing is asked.
#include "harness/GuiHarness.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "hours/HoursWindowFixture.h"
#include "hours/core/ProjectTimers.h"
#include "hours/panel/IdleQuestion.h"
#include "l10n/Translations.h"
#include "ui/SessionIdle.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace {

class FakeIdle : public SessionIdleSource {
public:
    std::int64_t idleMs() override { return idle; }
    std::int64_t idle = 0;
};

constexpr std::uint64_t kMinute = 60000;

TEST(IdleQuestion, AsksOnReturnAndTakesTheIdleTimeOffOnlyWhenTold) {
    struct Case {
        const char* name;
        int setting;
        std::int64_t idleWhileAway; // what the source says while the user is away
        int answer;                 // 0: no question expected
        std::uint64_t elapsedAfter;
    };
    const std::int64_t away = static_cast<std::int64_t>(12 * kMinute);
    for (const Case& c : {
             Case{"take off", 10, away, wxID_NO, 60 * kMinute + 5000 - (12 * kMinute + 4000)},
             Case{"keep", 10, away, wxID_YES, 60 * kMinute + 5000},
             Case{"shorter than the setting", 15, away, 0, 60 * kMinute + 5000},
             Case{"switched off", 0, away, 0, 60 * kMinute + 5000},
             Case{"idle time unknown", 10, -1, 0, 60 * kMinute + 5000},
         }) {
        hourstest::TestClock clock;
        ValueTable settings;
        settings.setInt(UserSettings::kIdleMinutes.name, c.setting);
        ProjectTimers timers;
        timers.start(5004, clock.ms_ - 60 * kMinute, 1765900000);
        FakeIdle idle;
        const Translations texts; // the box's texts are not looked at here
        IdleQuestion question(timers, clock, settings, texts, idle, [] { return nullptr; });

        idle.idle = c.idleWhileAway;
        question.check();
        clock.ms_ += 4000;
        idle.idle = c.idleWhileAway < 0 ? -1 : 1000; // back: one second since the last input
        clock.ms_ += 1000;
        if (c.answer != 0) {
            wxTEST_DIALOG(question.check(), wxExpectModal<wxMessageDialog>(c.answer));
        } else {
            question.check(); // a question here would fail the test as unexpected
        }
        EXPECT_EQ(timers.elapsedMs(5004, clock.ms_), c.elapsedAfter) << c.name;
    }
}

} // namespace
