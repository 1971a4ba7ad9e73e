/*
 * Keeps a manager's known employee week states and turns server changes into notices. The
 * constructor loads the week-state file into entries_; each check then runs merge for every record
 * in the server's answer, then save to rewrite the file, then takeNotice to turn the changed flags
 * into at most one notice. Only entries marked seen are saved, so a week state the server stops
 * returning drops out of the file at the next save.
 */
#include "weekstates/WeekStateMonitor.h"

#include "config/UserSettings.h"
#include "config/ValueTable.h"
#include "foundation/DataFolder.h"
#include "l10n/Translations.h"
#include "platform/Files.h"
#include "weekstates/WeekStateFile.h"

#include <utility>

namespace {

const char kFileName[] = "weekstates.txt";
const char kTitlePrefix[] = "Horalux - ";
const char kWeekOverviewsPath[] = "main.php?path=urenmanagement/weekoverzichten";
// The file tells whose employees the user manages: only the user may read it.

} // namespace

CallResult WebserviceWeekStates::employeeWeekStates(int managerId,
                                                    RecordList<EmployeeWeekstate>& states) {
    return service_.getMedewerkersWeekstatussen(managerId, states);
}

WeekStateMonitor::WeekStateMonitor(std::string filePath, const Translations& texts)
    : filePath_(std::move(filePath)), texts_(texts) {
    // A missing, unreadable or malformed file counts as a first run, so the next successful check
    // announces nothing. Records read before a malformed part are still kept.
    firstRun_ = !load();
}

WeekStateMonitor::WeekStateMonitor(std::string filePath, const Translations& texts,
                                   Webservice& service, const ValueTable& values)
    : WeekStateMonitor(std::move(filePath), texts) {
    source_ = std::make_unique<WebserviceWeekStates>(service);
    values_ = &values;
}

std::string WeekStateMonitor::programFilePath(const FailureReporter& report) {
    return filePathIn(dataFolder(report));
}

std::string WeekStateMonitor::filePathIn(const std::string& folder) {
    // The folder is created with owner-only access, so the file lands in a folder only the user
    // may read.
    if (folder.empty() || !makeFolders(folder, FileAccess::OwnerOnly)) {
        return {};
    }
    return folder + "/" + kFileName;
}

bool WeekStateMonitor::load() {
    entries_.clear();
    if (filePath_.empty()) {
        return false;
    }
    std::string bytes;
    if (readWholeFile(filePath_, bytes) != FileReadResult::Ok) {
        return false;
    }
    WeekStateFileContents contents = parseWeekStateFile(bytes);
    for (EmployeeWeekstate& record : contents.records) {
        // Loaded entries start neither seen nor changed. They are written back only if a later
        // server answer confirms them.
        entries_.push_back(KnownWeekState{false, false, std::move(record)});
    }
    return contents.result == WeekStateFileResult::Ok;
}

bool WeekStateMonitor::save() const {
    if (filePath_.empty()) {
        return false;
    }
    std::vector<const EmployeeWeekstate*> seen;
    for (const KnownWeekState& entry : entries_) {
        if (entry.seen) {
            seen.push_back(&entry.state);
        }
    }
    // The parent folder is made again here because the file path may not have come from
    // filePathIn. Writing the replacement atomically means a failed write leaves the old file
    // whole.
    return makeFolders(parentFolder(filePath_), FileAccess::OwnerOnly) &&
           replaceFileAtomically(filePath_, printWeekStateFile(seen, textLineEnd()),
                                 FileAccess::OwnerOnly);
}

void WeekStateMonitor::merge(const EmployeeWeekstate& record) {
    for (KnownWeekState& entry : entries_) {
        // An employee and a date identify a week state. Only the first matching entry is updated.
        if (entry.state.MEDEWERKERID != record.MEDEWERKERID || entry.state.DATUM != record.DATUM) {
            continue;
        }
        // A new remark with a new change time, or a new state (a week sent back and submitted
        // again may keep its remark).
        bool remarkChanged = entry.state.LASTMUTATION != record.LASTMUTATION &&
                             entry.state.OPMERKING != record.OPMERKING;
        if (remarkChanged || entry.state.STATUS != record.STATUS) {
            entry.changed = true;
        }
        entry.seen = true;
        entry.state = record;
        return;
    }
    // A week state not seen before is new, so it counts as changed and is announced unless this is
    // the first run.
    entries_.push_back(KnownWeekState{true, true, record});
}

bool WeekStateMonitor::takeNotice(const std::string& serverAddress, WeekStateNotice& notice) {
    const KnownWeekState* single = nullptr;
    int changed = 0;
    for (KnownWeekState& entry : entries_) {
        if (!entry.changed) {
            continue;
        }
        // Flags are cleared before the first-run test, so changes found on the first run are
        // consumed silently rather than announced at the next check.
        entry.changed = false;
        ++changed;
        single = &entry;
    }
    if (firstRun_) {
        firstRun_ = false;
        return false;
    }
    if (changed == 0) {
        return false;
    }
    notice = changed == 1 ? singleWeekStateNotice(texts_, single->state)
                          : summaryWeekStateNotice(texts_);
    notice.goUrl = weekOverviewsAddress(serverAddress);
    return true;
}

void WeekStateMonitor::checkWeekStates(NoticeSink& owner) {
    if (source_ != nullptr && values_ != nullptr) {
        checkWeekStates(*source_, *values_, owner);
    }
}

void WeekStateMonitor::checkWeekStates(WeekStateSource& source, const ValueTable& values,
                                       NoticeSink& owner) {
    // A missing user id falls back to 0 and is passed to the source as it is.
    const int userId = TableValues::userId(values).value_or(0);
    RecordList<EmployeeWeekstate> states;
    if (source.employeeWeekStates(userId, states) != CallResult::Ok) {
        // Returning before merge keeps firstRun_, so the silent first run waits for a call that
        // succeeds.
        return;
    }
    for (const auto& state : states) {
        merge(*state);
    }
    save(); // a file that cannot be written costs only repeated notices after a restart
    WeekStateNotice notice;
    if (takeNotice(TableValues::server(values), notice)) {
        owner.showNotice(notice.title, notice.message, notice.goUrl);
    }
}

std::string weekOverviewsAddress(const std::string& serverAddress) {
    // The path is appended with no separator, so the server address must already end in "/".
    return serverAddress + kWeekOverviewsPath;
}

WeekStateNotice singleWeekStateNotice(const Translations& texts, const EmployeeWeekstate& state) {
    WeekStateNotice notice;
    notice.title = kTitlePrefix + texts.translate("ws_weekoverviews");
    notice.message = texts.translate("ws_employee") + " '" + state.NAAM + "' " +
                     texts.translate("ws_tbefore_date") + " " + state.DATUM +
                     texts.translate("ws_tafter_date");
    return notice;
}

WeekStateNotice summaryWeekStateNotice(const Translations& texts) {
    WeekStateNotice notice;
    notice.title = kTitlePrefix + texts.translate("ws_weekoverviews");
    notice.message = texts.translate("ws_multiple_overviews_submitted");
    return notice;
}
