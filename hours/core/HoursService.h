#pragma once
// The service calls the hours views make, as a narrow interface so that tests and benchmarks can
// put a fake or a counting service in place of the process-wide Webservice.
#include "service/Records.h"
#include "service/Webservice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A save call kept on this computer that waits for the user: its entry was changed on the server
// meanwhile, so it is neither sent over it nor dropped without a word.
struct KeptConflict {
    std::uint64_t id = 0;
    int bookingId = 0;
    std::string date;
    bool mineDeletes = false; // the user's change deletes the entry
    double mine = 0;          // else the user's hours
    bool serverGone = false;  // the server no longer has the entry
    double server = 0;        // else the server's hours now
};

// A save call kept on this computer that waits to be sent (the calls of conflicts not among them).
struct WaitingCall {
    int bookingId = 0;
    std::string date;
};

class HoursService {
public:
    virtual ~HoursService() = default;

    virtual CallResult getWeekstatus(const GetWeekstateRequest& request, Weekstate& state) = 0;
    virtual bool supports(const std::string& tag) = 0;
    virtual CallResult getUrenschrijvenProjectdata(const ProjectdataRequest& request,
                                                   ProjectdataResult& result) = 0;
    virtual CallResult searchUrenschrijvenProjectdata(const SearchRequest& request,
                                                      SearchResult& result) = 0;
    virtual CallResult insertUur(const HourEntry& entry, InsertResult& result) = 0;
    virtual CallResult updateUur(const UpdateHourRequest& request, ChangeResult& result) = 0;
    virtual CallResult deleteUur(int id, ChangeResult& result) = 0;
    virtual CallResult setWeekstatus(const SetWeekstateRequest& request, ChangeResult& result) = 0;
    // The projects and hours of a period other than the reload's ("copy last week"): what it
    // reads is not what the rows show. `daysKnown` gets the dates of the period whose entries the
    // result holds: all of them from the server; fewer from what this computer kept while the
    // server does not answer.
    virtual CallResult readPeriod(const ProjectdataRequest& request, ProjectdataResult& result,
                                  std::vector<std::string>& daysKnown);
    // The SOAP fault of the last failed call, when it sent a complete one.
    virtual bool faultPresent() const = 0;
    virtual const SoapFault& fault() const = 0;
    // How far the last failed call got, and the HTTP status of its answer (service/Webservice.h).
    virtual CallDelivery lastDelivery() const { return CallDelivery::NoConnection; }
    virtual int lastStatus() const { return 0; }
    // A service that keeps save calls on this computer while the server is out of reach (or its
    // answer was lost): how many calls it has kept so far, and whether the server was out of
    // reach at the last call (what the views then show comes from this computer).
    virtual std::size_t callsKeptLocally() const { return 0; }
    virtual bool offline() const { return false; }
    // Tries again to hand what it keeps to the server; true when something reached it.
    virtual bool retryKept() { return false; }
    // The kept calls that wait for the user, and the user's answer: keep theirs (sent against the
    // server as it is now) or take the server's (theirs is dropped). True when it was settled.
    virtual std::vector<KeptConflict> keptConflicts() const { return {}; }
    virtual std::vector<WaitingCall> waitingCalls() { return {}; }
    // How many kept calls have reached the server so far (sent, or found there after a lost
    // answer).
    virtual std::size_t keptCallsSent() const { return 0; }
    virtual bool settleKept(std::uint64_t id, bool keepMine) {
        (void)id;
        (void)keepMine;
        return false;
    }
};

// The real service: forwards every call to a Webservice client.
class WebserviceHours : public HoursService {
public:
    explicit WebserviceHours(Webservice& service) : service_(service) {}

    CallResult getWeekstatus(const GetWeekstateRequest& request, Weekstate& state) override {
        return service_.getWeekstatus(request, state);
    }
    bool supports(const std::string& tag) override { return service_.supports(tag); }
    CallResult getUrenschrijvenProjectdata(const ProjectdataRequest& request,
                                           ProjectdataResult& result) override {
        return service_.getUrenschrijvenProjectdata(request, result);
    }
    CallResult searchUrenschrijvenProjectdata(const SearchRequest& request,
                                              SearchResult& result) override {
        return service_.searchUrenschrijvenProjectdata(request, result);
    }
    CallResult insertUur(const HourEntry& entry, InsertResult& result) override {
        return service_.insertUur(entry, result);
    }
    CallResult updateUur(const UpdateHourRequest& request, ChangeResult& result) override {
        return service_.updateUur(request, result);
    }
    CallResult deleteUur(int id, ChangeResult& result) override {
        return service_.deleteUur(id, result);
    }
    CallResult setWeekstatus(const SetWeekstateRequest& request, ChangeResult& result) override {
        return service_.setWeekstatus(request, result);
    }
    bool faultPresent() const override { return service_.faultPresent(); }
    const SoapFault& fault() const override { return service_.fault(); }
    CallDelivery lastDelivery() const override { return service_.lastDelivery(); }
    int lastStatus() const override { return service_.lastStatus(); }

private:
    Webservice& service_;
};
