// The week session's save against the demo service: 50 rows with a changed day field saved
// (each an update, then the reload of the week), against the same service calls made directly.
// No display is needed.
#include "../tests/service/ServiceTestFixtures.h"
#include "bench/SessionFixtures.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "hours/core/WeekSession.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"
#include "service/Webservice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kChangedRows = 50;

using benchsupport::NoonClock;
using benchsupport::SilentUser;

// The demo service with an account of 800 projects (hours on every sixteenth: 50 rows with one
// entry on the day), and a session on it.
struct SaveAccount {
    std::unique_ptr<svctest::DemoService> demo;
    Webservice service;
    WebserviceHours hours{service};
    ValueTable settings;
    Translations texts;
    NoonClock clock;
    ProjectTimers timers;
    SilentUser user;
    std::unique_ptr<WeekSession> session;
    std::vector<std::size_t> changed; // the rows a save changes
    int userId = 0;
    bool ok = false;

    SaveAccount() {
        if (!std::getenv("HL_SOURCE_DIR")) {
            setenv("HL_SOURCE_DIR", HL_SOURCE_ROOT, 1); // where the demo service's files are
        }
        demo = std::make_unique<svctest::DemoService>(
            "2026-12-17", std::vector<std::string>{"--big-account", "800"});
        if (!demo->ok()) {
            return;
        }
        service.setServer("http://127.0.0.1:" + std::to_string(demo->port()) + "/");
        service.userName = "big";
        service.userPassword = "big";
        LoginRequest login;
        login.userName = "big";
        login.password = "big";
        if (service.login(login, userId) != CallResult::Ok) {
            return;
        }
        settings.setInt(RunValues::kUserId, userId);
        session = std::make_unique<WeekSession>(
            SessionDeps{hours, settings, texts, clock, timers, user, user});
        if (!session->reload()) {
            return;
        }
        for (std::size_t i = 0; i < session->rows().size() && changed.size() < kChangedRows; ++i) {
            SessionRow& row = session->rows()[i];
            if (row.record.pageEntryIds.empty()) { // no entry in the period: a new one
                row.input.hasDayField = true;
                row.input.dayText = "1";
                changed.push_back(i);
            }
        }
        ok = changed.size() == kChangedRows && session->save();
    }
};

SaveAccount& saveAccount() {
    static SaveAccount account;
    return account;
}

void SaveWeek50_ours(benchmark::State& state) {
    SaveAccount& account = saveAccount();
    if (!account.ok) {
        state.SkipWithError("demo service");
        return;
    }
    bool two = true;
    for (auto _ : state) {
        for (std::size_t i : account.changed) {
            account.session->rows()[i].input.dayText = two ? "2" : "1";
        }
        two = !two;
        if (!account.session->save()) {
            state.SkipWithError("save failed");
            return;
        }
    }
}
BENCHMARK(SaveWeek50_ours)->Name("SaveWeek<50>/ours")->Unit(benchmark::kMillisecond);

void SaveWeek50_reference(benchmark::State& state) {
    SaveAccount& account = saveAccount();
    if (!account.ok) {
        state.SkipWithError("demo service");
        return;
    }
    // The entry each changed row shows on the day, as the service sent it.
    std::vector<HourEntry> entries;
    for (std::size_t i : account.changed) {
        const RowRecord& record = account.session->rows()[i].record;
        for (const auto& entry : record.project.UURDATA) {
            if (entry->ID == record.pageEntryIds[0]) {
                entries.push_back(*entry);
            }
        }
    }
    WebserviceHours& service = account.hours;
    bool two = true;
    for (auto _ : state) {
        for (const HourEntry& entry : entries) {
            UpdateHourRequest request;
            request.ID = entry.ID;
            request.RECORD = entry;
            request.RECORD.UREN = two ? 2 : 1;
            ChangeResult result;
            service.updateUur(request, result);
        }
        two = !two;
        GetWeekstateRequest week;
        week.MEDEWERKERID = account.userId;
        week.DATUM = "2026-12-17";
        Weekstate weekState;
        service.getWeekstatus(week, weekState);
        ProjectdataRequest projects;
        projects.MEDEWERKERID = account.userId;
        projects.DATUM = "2026-12-10";
        projects.DAGEN = 8;
        projects.ALLEENGESCHREVEN = 1;
        ProjectdataResult projectResult;
        service.getUrenschrijvenProjectdata(projects, projectResult);
        SearchRequest search;
        search.MEDEWERKERID = account.userId;
        search.DATUM = "2026-12-17";
        search.DAGEN = 1;
        SearchResult found;
        service.searchUrenschrijvenProjectdata(search, found);
        benchmark::DoNotOptimize(found.items.size());
    }
    state.counters["updates"] = static_cast<double>(entries.size());
}
BENCHMARK(SaveWeek50_reference)->Name("SaveWeek<50>/reference")->Unit(benchmark::kMillisecond);

} // namespace
