// A save through the journal against the same save without it, both through the demo service:
// one update of an hour entry a call, its hours flipping, so that every call sends a change.
// Ours writes the call into the journal's room and flushes it to disk before sending (its leaving
// the journal follows with the next change); the reference is the week panel's service alone.
#include "bench/Alternating.h"
#include "hours/JournaledHours.h"
#include "l10n/Translations.h"
#include "support/DemoService.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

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
    options.rounds = 20;
    options.blockSeconds = 0.3;
    options.unit = benchmark::kMillisecond;
    benchsupport::registerAlternatingPair(
        "JournaledSave",
        [ready](std::string& what) { return ready(what) && saveOnce(demo().journaled, what); },
        [ready](std::string& what) { return ready(what) && saveOnce(demo().plain, what); },
        options);
    return true;
}();

} // namespace
