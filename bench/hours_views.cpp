// The hours views with a big account: a week change in the week panel against the demo service
// (against the same three service calls made directly), a full repaint of the project list with
// 5,000 rows (against 50 rows in the same window) and the search over 5,000 rows (against a
// plain loop of lower-case substring finds). The window cases need an X display; run them with
// scripts/run-gui-tests build/bench/horalux-bench, which starts a private Xvfb. Without a
// display they are skipped.
#include "../tests/service/ServiceTestFixtures.h"
#include "bench/Alternating.h"
#include "bench/SessionFixtures.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "hours/core/HoursRows.h"
#include "hours/panel/ProjectListView.h"
#include "hours/panel/ProjectRow.h"
#include "hours/panel/WeekPanel.h"
#include "l10n/Format.h"
#include "l10n/Translations.h"
#include "service/Webservice.h"
#include "ui/BaseFrame.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// The texts the week panel is given: the language list read, as at a start before a language is
// chosen.
Translations& benchTexts() {
    static Translations texts;
    return texts;
}

constexpr int kBigAccount = 5000;

// Paths like the big account's: customer / programme / project / sub-project.
std::vector<std::vector<PathItem>> bigPaths(int count) {
    std::vector<std::vector<PathItem>> paths;
    for (int i = 0; i < count; ++i) {
        const int c = i / 500, p = i / 50 % 10, q = i / 10 % 5, s = i % 10;
        const std::string n = std::to_string(c) + "." + std::to_string(p) + "." +
                              std::to_string(q) + "." + std::to_string(s);
        paths.push_back({{false, "K" + std::to_string(c), "Klant " + std::to_string(c)},
                         {true, "", "Programma " + n.substr(0, n.find('.', 2))},
                         {true, "", "Project " + n.substr(0, n.rfind('.'))},
                         {true, "", "Deelproject " + n}});
    }
    return paths;
}

void Search5000_ours(benchmark::State& state) {
    const auto paths = bigPaths(kBigAccount);
    for (auto _ : state) {
        const std::string needle = searchNeedle("  Deelproject 3.4  ");
        int matched = 0;
        for (const auto& path : paths) {
            matched += pathMatches(path, needle) ? 1 : 0;
        }
        benchmark::DoNotOptimize(matched);
    }
}
BENCHMARK(Search5000_ours)->Name("Search<5000>/ours");

void Search5000_reference(benchmark::State& state) {
    const auto paths = bigPaths(kBigAccount);
    for (auto _ : state) {
        const std::string needle = "deelproject 3.4";
        int matched = 0;
        for (const auto& path : paths) {
            for (const PathItem& item : path) {
                std::string code = item.code, name = item.name;
                for (char& ch : code) {
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                }
                for (char& ch : name) {
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                }
                if (code.find(needle) != std::string::npos ||
                    name.find(needle) != std::string::npos) {
                    ++matched;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(matched);
    }
}
BENCHMARK(Search5000_reference)->Name("Search<5000>/reference");

// The toolkit, started once when a display is there.
bool toolkitReady() {
    static int ready = -1;
    if (ready < 0) {
        ready = 0;
        if (std::getenv("DISPLAY")) {
            static int argc = 1;
            static char name[] = "horalux-bench";
            static char* argv[] = {name, nullptr};
            wxApp::SetInstance(new wxApp);
            if (wxEntryStart(argc, argv) && wxTheApp->CallOnInit()) {
                ready = 1;
            }
        }
        if (!std::getenv("HL_SOURCE_DIR")) {
            setenv("HL_SOURCE_DIR", HL_SOURCE_ROOT, 1);
        }
        benchTexts().loadLanguageList(std::string(HL_SOURCE_ROOT) + "/" + kLanguageListPath);
    }
    return ready == 1;
}

void pumpEvents() {
    while (wxTheApp->Pending()) {
        wxTheApp->Dispatch();
    }
    wxTheApp->ProcessIdle();
}

using benchsupport::thursdayNoon;

// The big account's size: HL_BENCH_BIG_ACCOUNT picks a smaller one for quick measurements while
// working on the views (the case keeps its name).
int bigAccountSize() {
    const char* size = std::getenv("HL_BENCH_BIG_ACCOUNT");
    return size && std::atoi(size) > 0 ? std::atoi(size) : kBigAccount;
}

// The demo service with the big account, logged in.
struct BigService {
    svctest::DemoService demo{"2026-12-17", {"--big-account", std::to_string(bigAccountSize())}};
    Webservice service;
    int userId = 0;
    bool ok = false;
    BigService() {
        if (!demo.ok()) {
            return;
        }
        service.setServer("http://127.0.0.1:" + std::to_string(demo.port()) + "/");
        service.userName = "big";
        service.userPassword = "big";
        LoginRequest login;
        login.userName = "big";
        login.password = "big";
        ok = service.login(login, userId) == CallResult::Ok;
    }
};

// Made on first use and destroyed when the program ends, which stops its demo server.
BigService& bigService() {
    static BigService big;
    return big;
}

// The week panel of the big account, shifted a week forth and back by the WeekReload pair; made
// when the pair starts and destroyed when it ends.
struct ReloadPanel {
    explicit ReloadPanel(BigService& big) : hours(big.service) {
        settings.setInt(RunValues::kUserId, big.userId);
        settings.setInt(RunValues::kBarHeight, 46);
        clock.now_ = thursdayNoon();
        frame = new BaseFrame("Horalux Desktop");
        const wxSize client = frame->GetClientSize();
        list = new WeekPanel(frame, HoursDeps{hours, settings, benchTexts(), clock, timers, images},
                             client.x, client.y);
        frame->Show();
        pumpEvents();
    }
    ~ReloadPanel() {
        frame->Destroy();
        pumpEvents();
    }
    ReloadPanel(const ReloadPanel&) = delete;
    ReloadPanel& operator=(const ReloadPanel&) = delete;

    WebserviceHours hours;
    ValueTable settings;
    benchsupport::NoonClock clock;
    ProjectTimers timers;
    ResourceHolder images;
    BaseFrame* frame = nullptr;
    WeekPanel* list = nullptr;
    int direction = 7;
};

std::unique_ptr<ReloadPanel>& reloadPanel() {
    static std::unique_ptr<ReloadPanel> panel;
    return panel;
}

// A week change in the panel against the three calls of a reload made directly, in alternating
// rounds: the demo service's time varies with the machine's load, and falls on both sides alike.
const bool weekReloadRegistered = [] {
    benchsupport::PairCall ours = [](std::string& what) {
        ReloadPanel* panel = reloadPanel().get();
        if (!panel) {
            what = !toolkitReady() ? "no display" : "demo service";
            return false;
        }
        panel->list->view()->shiftDate(panel->direction);
        panel->direction = -panel->direction;
        pumpEvents();
        return panel->list->view()->rows().size() > 0;
    };
    auto referenceDate = std::make_shared<std::int64_t>(thursdayNoon());
    auto referenceDirection = std::make_shared<int>(7);
    benchsupport::PairCall reference = [referenceDate, referenceDirection](std::string& what) {
        BigService& big = bigService();
        if (!big.ok) {
            what = "demo service";
            return false;
        }
        big.service.supports("hpd_search1");
        *referenceDate += *referenceDirection * 86400;
        *referenceDirection = -*referenceDirection;
        const std::int64_t date = *referenceDate;
        const std::string day = formatDate(localDate(date), "-");
        GetWeekstateRequest week;
        week.MEDEWERKERID = big.userId;
        week.DATUM = day;
        Weekstate weekState;
        ProjectdataRequest projects;
        projects.MEDEWERKERID = big.userId;
        projects.DATUM = formatDate(localDate(date - 7 * 86400), "-");
        projects.DAGEN = 8;
        projects.ALLEENGESCHREVEN = 1;
        ProjectdataResult projectResult;
        SearchRequest search;
        search.MEDEWERKERID = big.userId;
        search.DATUM = day;
        search.DAGEN = 1;
        SearchResult searchResult;
        return big.service.getWeekstatus(week, weekState) == CallResult::Ok &&
               big.service.getUrenschrijvenProjectdata(projects, projectResult) == CallResult::Ok &&
               big.service.searchUrenschrijvenProjectdata(search, searchResult) == CallResult::Ok;
    };
    benchsupport::PairOptions options;
    options.rounds = 12;
    options.unit = benchmark::kMillisecond;
    options.counters["rows"] = bigAccountSize();
    options.enter = []() -> std::shared_ptr<void> {
        if (toolkitReady() && bigService().ok) {
            reloadPanel() = std::make_unique<ReloadPanel>(bigService());
        }
        return std::shared_ptr<void>(nullptr, [](void*) { reloadPanel().reset(); });
    };
    benchsupport::registerAlternatingPair("WeekReload<5000>", ours, reference, options);
    return true;
}();

// A service that answers a tree of `count` bookings (four levels), one entry on every
// sixteenth, and no search.
class TreeService : public HoursService {
public:
    explicit TreeService(int count) : count_(count) {}
    CallResult getWeekstatus(const GetWeekstateRequest&, Weekstate&) override {
        return CallResult::Ok;
    }
    bool supports(const std::string&) override { return false; }
    CallResult getUrenschrijvenProjectdata(const ProjectdataRequest&,
                                           ProjectdataResult& result) override {
        const auto paths = bigPaths(count_);
        for (int i = 0; i < count_; ++i) {
            auto customer = std::make_unique<ProjectData>();
            customer->TYPE = "K";
            customer->NAAM = paths[i][0].name;
            ProjectData* parent = customer.get();
            for (int level = 1; level < 4; ++level) {
                auto child = std::make_unique<ProjectData>();
                child->TYPE = "P";
                child->NAAM = paths[i][level].name;
                child->ID = i * 4 + level;
                ProjectData* next = child.get();
                parent->DATA.push_back(std::move(child));
                parent = next;
            }
            auto line = std::make_unique<ProjectData>();
            line->ID = 200000 + i;
            if (i % 16 == 0) {
                auto entry = std::make_unique<HourEntry>();
                entry->ID = 900000 + i;
                entry->DATUM = "2026-12-16";
                entry->UREN = 1;
                line->UURDATA.push_back(std::move(entry));
            }
            parent->DATA.push_back(std::move(line));
            result.rows.push_back(std::move(customer));
        }
        return CallResult::Ok;
    }
    CallResult searchUrenschrijvenProjectdata(const SearchRequest&, SearchResult&) override {
        return CallResult::ServiceError;
    }
    CallResult insertUur(const HourEntry&, InsertResult&) override { return CallResult::Ok; }
    CallResult updateUur(const UpdateHourRequest&, ChangeResult&) override {
        return CallResult::Ok;
    }
    CallResult deleteUur(int, ChangeResult&) override { return CallResult::Ok; }
    CallResult setWeekstatus(const SetWeekstateRequest&, ChangeResult&) override {
        return CallResult::Ok;
    }
    bool faultPresent() const override { return false; }
    const SoapFault& fault() const override { return fault_; }

private:
    int count_;
    SoapFault fault_;
};

void repaint(benchmark::State& state, int rows) {
    if (!toolkitReady()) {
        state.SkipWithError("no display");
        return;
    }
    TreeService service(rows);
    ValueTable settings;
    settings.setInt(RunValues::kBarHeight, 46);
    benchsupport::NoonClock clock;
    clock.now_ = thursdayNoon();
    ProjectTimers timers;
    ResourceHolder images;
    auto* frame = new BaseFrame("Horalux Desktop");
    const wxSize client = frame->GetClientSize();
    auto* list =
        new WeekPanel(frame, HoursDeps{service, settings, benchTexts(), clock, timers, images},
                      client.x, client.y);
    frame->Show();
    pumpEvents();
    // The tab All shows every row.
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.m_x = 3 + 62 + 30;
    click.m_y = 10;
    list->view()->onLeftDown(click);
    pumpEvents();
    for (auto _ : state) {
        list->view()->listArea()->Refresh(false);
        list->view()->listArea()->Update();
    }
    state.counters["rows"] = static_cast<double>(list->view()->rows().size());
    frame->Destroy();
    pumpEvents();
}

void Repaint_ours(benchmark::State& state) {
    repaint(state, 5000);
}
BENCHMARK(Repaint_ours)->Name("Repaint/ours")->Unit(benchmark::kMicrosecond);

void Repaint_reference(benchmark::State& state) {
    repaint(state, 50);
}
BENCHMARK(Repaint_reference)->Name("Repaint/reference")->Unit(benchmark::kMicrosecond);

} // namespace
