#pragma once
// The hours service with the journal and the week cache in front: every save call is written to
// the journal before it goes and leaves it once the server took it; while the server is out of
// reach (or an answer was lost) save calls are kept in the journal and count as taken, and a
// week is read from the cache with the kept calls shown in it. Before anything goes out again,
// what the journal holds is settled with the server (lost answers are never sent twice). A week
// is not submitted while the server is out of reach or the journal holds work of that week.
#include "hours/core/HoursService.h"
#include "hours/core/Journal.h"
#include "hours/core/JournalSync.h"
#include "hours/core/TypedInput.h"
#include "hours/core/WeekCache.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Whose journal and cache are in use: they follow the signed-in user and server.
class Translations;

struct JournalIdentity {
    std::string user;
    std::string server;
    int userId = 0;
};

class JournaledHours : public HoursService, public TypedInputStore {
public:
    // `dataFolder` empty: no journal and no cache, every call goes straight through. The calls
    // it refuses itself say why in the current language of `texts`.
    JournaledHours(HoursService& inner, const Translations& texts, std::string dataFolder,
                   std::function<JournalIdentity()> identity);
    ~JournaledHours() override;
    JournaledHours(const JournaledHours&) = delete;
    JournaledHours& operator=(const JournaledHours&) = delete;

    CallResult getWeekstatus(const GetWeekstateRequest& request, Weekstate& state) override;
    bool supports(const std::string& tag) override { return inner_.supports(tag); }
    CallResult getUrenschrijvenProjectdata(const ProjectdataRequest& request,
                                           ProjectdataResult& result) override;
    CallResult searchUrenschrijvenProjectdata(const SearchRequest& request,
                                              SearchResult& result) override;
    // Read from the server; while it does not answer, from the weeks kept on this computer.
    CallResult readPeriod(const ProjectdataRequest& request, ProjectdataResult& result,
                          std::vector<std::string>& daysKnown) override;
    CallResult insertUur(const HourEntry& entry, InsertResult& result) override;
    CallResult updateUur(const UpdateHourRequest& request, ChangeResult& result) override;
    CallResult deleteUur(int id, ChangeResult& result) override;
    CallResult setWeekstatus(const SetWeekstateRequest& request, ChangeResult& result) override;
    bool faultPresent() const override;
    const SoapFault& fault() const override;
    CallDelivery lastDelivery() const override { return inner_.lastDelivery(); }
    int lastStatus() const override { return inner_.lastStatus(); }
    std::size_t callsKeptLocally() const override { return kept_; }
    bool offline() const override { return offline_; }
    // Hands what the journal keeps to the server; with nothing kept while the server is away,
    // asks the week state of the week last shown, to find out whether it answers again.
    bool retryKept() override;
    std::vector<KeptConflict> keptConflicts() const override;
    std::vector<WaitingCall> waitingCalls() override;
    std::size_t keptCallsSent() const override { return keptSent_; }
    bool settleKept(std::uint64_t id, bool keepMine) override {
        return settle(id, keepMine).outcome.result == CallResult::Ok;
    }

    // Told whenever the server stops or starts answering (the tray's tooltip follows it).
    void setOfflineListener(std::function<void(bool offline)> listener) {
        offlineListener_ = std::move(listener);
    }
    // The program started without the server (its login found it out of reach).
    void startOffline();

    // The rows' typed input that was never saved, in the journal beside the calls.
    std::vector<JournalInput> keptInput() override;
    bool keepInput(const std::string& date, const std::vector<JournalInput>& inputs) override;
    bool addInput(const std::vector<JournalInput>& inputs) override;

    // Settles the journal with the server when it holds anything (the retry every minute and at
    // each user action; `force` false: not within a few seconds of the server last failing to
    // answer). True when something reached the server or was found there.
    bool retry(bool force);
    // What the last settling left for the user: entries changed on the server meanwhile, and
    // calls the service refused.
    const std::vector<JournalConflict>& conflicts() const { return conflicts_; }
    const std::vector<RefusedCall>& refused() const { return refused_; }
    // Settles a conflict with the user's answer (see settleConflict).
    JournalSend settle(std::uint64_t callId, bool keepMine);
    // Whether the journal holds work of the week of `date` (YYYY-MM-DD).
    bool holdsWeek(const std::string& date);
    // The journal in use (opened for the current user and server); null without a data folder.
    Journal* journal();

private:
    // The journal and the week cache of one user and server.
    struct Store {
        Store(const std::string& folder, const JournalIdentity& identity)
            : who(identity), journal(folder, identity.user, identity.server),
              cache(folder, identity.user, identity.server) {}
        JournalIdentity who;
        Journal journal;
        WeekCache cache;
    };
    // Opens the journal and cache of the current user and server (again when they changed).
    Store* store();
    CallResult write(JournalCall call, int& newId, std::vector<std::string>& warnings);
    // Called when a call failed: keeps `offline_` true for failures that mean out of reach.
    void noteOutcome(CallResult result);
    void refuse(const std::string& text);
    // Whether to ask the server now: always while it answers, else once the quiet time is over.
    bool shouldTry() const;
    static constexpr std::chrono::seconds kQuietAfterFailure{5};

    HoursService& inner_;
    const Translations& texts_;
    std::string dataFolder_;
    std::function<JournalIdentity()> identity_;
    std::unique_ptr<Store> store_;
    bool offline_ = false;
    std::function<void(bool)> offlineListener_;
    // When the server last failed to answer: calls made soon after do not wait for it again.
    std::chrono::steady_clock::time_point lastFailure_{};
    std::size_t kept_ = 0;
    std::size_t keptSent_ = 0;
    // The week state the last reload asked for (what retryKept asks again while away).
    std::optional<GetWeekstateRequest> lastWeekRequest_;
    // The reload under way: the week state asked for, and whether it came from the cache.
    std::string reloadDate_;
    Weekstate reloadState_;
    bool fromCache_ = false;
    // The entries of each row and date as the last reload showed them (the calls' "before").
    std::map<std::pair<int, std::string>, std::vector<HourEntry>> shown_;
    // Entries made while the server was away whose insert went since: provisional -> real id.
    std::map<int, int> realIds_;
    std::vector<JournalConflict> conflicts_;
    std::vector<RefusedCall> refused_;
    bool ownFault_ = false;
    SoapFault fault_;
};

// A start whose login found the server out of reach still goes to the week panel when a week of
// this user and server is kept on this computer: the user id kept with it, else 0 (the login's
// failure stands, as before).
int offlineStartUserId(CallResult login, CallDelivery delivery, int status,
                       const std::string& dataFolder, const std::string& user,
                       const std::string& server);
