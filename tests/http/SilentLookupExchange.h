#pragma once
// The exchange both silent-resolver tests make (the Linux probe and its Windows twin): a connect
// to a name the silent name server is asked about, with the exchange's deadline of 1.5 s and a
// watcher that counts the waits' slices.
#include "http/HttpConnection.h"
#include "http/NetworkWait.h"

#include <chrono>

struct SilentLookupOutcome {
    ConnectionResult result = ConnectionResult::Ok;
    long long waitedMs = 0;
    int slices = 0;
};

inline SilentLookupOutcome connectThroughSilentResolver() {
    struct CountingWatcher : NetworkWaitWatcher {
        void exchangeBegins() override {}
        void exchangeEnds() override {}
        void stillWaiting() override { ++slices; }
        int slices = 0;
    } watcher;
    setNetworkWaitWatcher(&watcher);
    HttpConnection connection;
    connection.setExchangeTimeout(std::chrono::milliseconds(1500));
    const auto start = std::chrono::steady_clock::now();
    SilentLookupOutcome outcome;
    outcome.result = connection.connect("hours.horalux-test.example", 80, false);
    outcome.waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    setNetworkWaitWatcher(nullptr);
    outcome.slices = watcher.slices;
    return outcome;
}
