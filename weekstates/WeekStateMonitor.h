#pragma once
// Tells a manager when the week state of one of his employees changes on the server: each check
// asks the server for the week states of the user's employees, merges them into what was seen
// before, keeps that in the week-state file in the user's data folder, and announces what is new
// or changed through a NoticeSink. The first successful check after a start without a readable
// file announces nothing. GUI thread only.
#include "foundation/DataFolder.h"
#include "service/Records.h"
#include "service/Webservice.h"
#include "weekstates/NoticeSink.h"

#include <memory>
#include <string>
#include <vector>

class Translations;
class ValueTable;

// Where the week states come from: the service's getMedewerkersWeekstatussen.
class WeekStateSource {
public:
    virtual ~WeekStateSource() = default;
    virtual CallResult employeeWeekStates(int managerId, RecordList<EmployeeWeekstate>& states) = 0;
};

// The source for a Webservice client.
class WebserviceWeekStates : public WeekStateSource {
public:
    explicit WebserviceWeekStates(Webservice& service) : service_(service) {}
    CallResult employeeWeekStates(int managerId, RecordList<EmployeeWeekstate>& states) override;

private:
    Webservice& service_;
};

// One known week state of an employee.
struct KnownWeekState {
    bool seen = false;    // in a server answer during this run; only these are saved
    bool changed = false; // new or changed, and not announced yet
    EmployeeWeekstate state;
};

// What a notice says; goUrl opens the web application's week overviews.
struct WeekStateNotice {
    std::string title;
    std::string message;
    std::string goUrl;
};

class WeekStateMonitor {
public:
    // A monitor keeping its states in the file at `filePath` (empty: in memory only), loaded now;
    // its notices are written in the current language of `texts`.
    WeekStateMonitor(std::string filePath, const Translations& texts);
    // The program's monitor: its checks ask `service`, with the settings of `values`.
    WeekStateMonitor(std::string filePath, const Translations& texts, Webservice& service,
                     const ValueTable& values);

    // "weekstates.txt" in dataFolder(), which is made when missing; empty (in memory only) when
    // that fails. A data folder that cannot be found is told to `report`.
    static std::string programFilePath(const FailureReporter& report);

    // The file path in `folder`, which is made (mode 0700) when missing; empty when `folder` is
    // empty or cannot be made.
    static std::string filePathIn(const std::string& folder);

    // One check with the service and settings given at construction; nothing without them.
    void checkWeekStates(NoticeSink& owner);
    // One check: asks `source` for the week states of the user "userid" of `values` manages,
    // merges them, saves the file and shows at most one notice. A failed call changes nothing.
    void checkWeekStates(WeekStateSource& source, const ValueTable& values, NoticeSink& owner);

    // The steps of a check, in its order.
    void merge(const EmployeeWeekstate& record);
    // Replaces the file with the seen entries; false when it could not be written.
    bool save() const;
    // Clears the changed flags; false when there is nothing to announce (always on the first
    // run, which it ends). Otherwise `notice` gets the single notice for one change, or the
    // summary for more; its go address is built from `serverAddress` (the running "server").
    bool takeNotice(const std::string& serverAddress, WeekStateNotice& notice);

    bool firstRun() const { return firstRun_; }
    const std::string& filePath() const { return filePath_; }
    const std::vector<KnownWeekState>& entries() const { return entries_; }

private:
    bool load();

    std::string filePath_;
    const Translations& texts_;
    std::unique_ptr<WebserviceWeekStates> source_; // the program's; null in tests
    const ValueTable* values_ = nullptr;
    bool firstRun_ = true;
    std::vector<KnownWeekState> entries_;
};

// The web application's week overviews below the server's base address (which ends in "/").
std::string weekOverviewsAddress(const std::string& serverAddress);
// The notice for one changed week state, and for several, in the current language of `texts`.
WeekStateNotice singleWeekStateNotice(const Translations& texts, const EmployeeWeekstate& state);
WeekStateNotice summaryWeekStateNotice(const Translations& texts);
