// A save through the journal against the same save without it, both through the demo service.
// JournaledSave is the user's save: the week session with one row's hours changed sends the
// update and reads the week again; ours on the journal, the reference on the service alone.
// JournaledCall is the update call alone, its hours flipping, so that every call sends a change.
// Ours writes the call into the journal's room and flushes it to disk before sending (its leaving
// the journal follows with the next change).
#include "bench/Alternating.h"
#include "bench/SessionFixtures.h"
#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "hours/core/JournaledHours.h"
#include "l10n/Translations.h"
#include "support/DemoService.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The demo service's script is found through HL_SOURCE_DIR.
struct SourceFolder {
    SourceFolder() {
#ifdef HL_SOURCE_ROOT
        setenv("HL_SOURCE_DIR", HL_SOURCE_ROOT, 0);
#endif
    }
};

struct DemoForSaves {
    SourceFolder sourceFolder;
    hltest::DemoService demo;
    hltest::TempDir home;
    Webservice service;
    WebserviceHours plain{service};
    Translations texts;
    std::string address;
    JournaledHours journaled{plain, texts, home.path(), [this] {
                                 return JournalIdentity{"demo", address, 1};
                             }};
    bool ok = false;
    DemoForSaves() {
        if (!demo.ok()) {
            return;
        }
        address = demo.address();
        service.setServer(address);
        service.userName = "demo";
        service.userPassword = "demo";
        // The journal's calls name the entries as the last reload showed them.
        GetWeekstateRequest week;
        week.MEDEWERKERID = 1;
        week.DATUM = "2026-12-17";
        Weekstate state;
        ProjectdataRequest request;
        request.MEDEWERKERID = 1;
        request.DATUM = "2026-12-10";
        request.DAGEN = 8;
        ProjectdataResult projects;
        ok = journaled.getWeekstatus(week, state) == CallResult::Ok &&
             journaled.getUrenschrijvenProjectdata(request, projects) == CallResult::Ok;
    }
};

DemoForSaves& demo() {
    static DemoForSaves shared;
    return shared;
}

// A week session on each side, each saving its own row: a project without hours on the day,
// which the first save gives an entry that later saves update.
struct SessionsForSaves {
    ValueTable settings;
    benchsupport::NoonClock clock;
    ProjectTimers timers;
    benchsupport::SilentUser user;
    WeekSession ours;
    WeekSession reference;
    std::size_t ourRow = 0;
    std::size_t referenceRow = 0;
    bool ok = false;

    explicit SessionsForSaves(DemoForSaves& demo)
        : ours(SessionDeps{demo.journaled, settings, demo.texts, clock, timers, user, user}),
          reference(SessionDeps{demo.plain, settings, demo.texts, clock, timers, user, user}) {
        settings.setInt(RunValues::kUserId, 1);
        if (!demo.ok || !ours.reload() || !reference.reload()) {
            return;
        }
        std::vector<std::size_t> free;
        for (std::size_t i = 0; i < ours.rows().size(); ++i) {
            const SessionRow& row = ours.rows()[i];
            const auto& pages = row.record.pageEntryIds;
            if (row.input.hasDayField &&
                std::all_of(pages.begin(), pages.end(), [](int id) { return id == 0; })) {
                free.push_back(i);
            }
        }
        if (free.size() < 2) {
            return;
        }
        ourRow = free[0];
        referenceRow = free[1];
        ok = saveRow(ours, ourRow, "1") && saveRow(reference, referenceRow, "1");
    }

    static bool saveRow(WeekSession& session, std::size_t row, const char* hours) {
        session.rows()[row].input.dayText = hours;
        return session.save() && !session.hasUnsavedChanges();
    }
};

SessionsForSaves& sessions() {
    static SessionsForSaves shared(demo());
    return shared;
}

// One save of a row, its hours flipping; false when it failed.
bool saveSession(WeekSession& session, std::size_t row, bool& two, std::string& what) {
    two = !two;
    if (SessionsForSaves::saveRow(session, row, two ? "2" : "1")) {
        return true;
    }
    what = "the save failed";
    return false;
}

// One update a call, its hours flipping, so that every call sends a change; false when it failed.
bool saveOnce(HoursService& service, std::string& what) {
    static int round = 0;
    UpdateHourRequest update;
    update.ID = 9002;
    update.RECORD.ID = 9002;
    update.RECORD.RESOURCEID = 5004;
    update.RECORD.DATUM = "2026-12-17";
    update.RECORD.extraFields = {{"ACTIVITEIT", "3"}};
    update.RECORD.UREN = ++round % 2 ? 2.5 : 2;
    ChangeResult result;
    if (service.updateUur(update, result) == CallResult::Ok) {
        return true;
    }
    what = "the update failed";
    return false;
}

// Alternating rounds: the load of the shared machine (and the disk's other writers) falls on both.
const bool registered = [] {
    auto ready = [](std::string& what) {
        if (demo().ok) {
            return true;
        }
        what = "no demo service";
        return false;
    };
    benchsupport::PairOptions options;
    options.rounds = 40; // the disk's flush times swing: more rounds, a steadier median
    options.blockSeconds = 0.3;
    options.unit = benchmark::kMillisecond;
    auto sessionsReady = [ready](std::string& what) {
        if (!ready(what)) {
            return false;
        }
        if (sessions().ok) {
            return true;
        }
        what = "no week session with two free rows";
        return false;
    };
    static bool ourTwo = false;
    static bool referenceTwo = false;
    benchsupport::registerAlternatingPair(
        "JournaledSave",
        [sessionsReady](std::string& what) {
            return sessionsReady(what) &&
                   saveSession(sessions().ours, sessions().ourRow, ourTwo, what);
        },
        [sessionsReady](std::string& what) {
            return sessionsReady(what) &&
                   saveSession(sessions().reference, sessions().referenceRow, referenceTwo, what);
        },
        options);
    benchsupport::registerAlternatingPair(
        "JournaledCall",
        [ready](std::string& what) { return ready(what) && saveOnce(demo().journaled, what); },
        [ready](std::string& what) { return ready(what) && saveOnce(demo().plain, what); },
        options);
    return true;
}();

} // namespace
