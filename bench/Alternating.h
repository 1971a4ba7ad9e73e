#pragma once
// Pairs measured in turn: rounds that each run a block of ours and a block of the reference, the
// order swapped every round, so the load of other processes on a shared machine falls on both
// sides alike. <Case>/ours runs the rounds (one benchmark iteration per round, its time ours per
// call in that round) and carries the ratios; <Case>/reference replays the reference's times of
// the same rounds. Header-only: the program benchmarks and the desktop benchmarks both use it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace benchsupport {

// One call of a side; false when it failed (the pair is then skipped with `what` as the error).
using PairCall = std::function<bool(std::string& what)>;
// One call that measures itself: `seconds` is its time, not the wall time around it (a program
// started until its window appears, not its end afterwards).
using TimedPairCall = std::function<bool(std::string& what, double& seconds)>;

struct PairRounds {
    std::vector<double> ours;      // seconds per call, one entry per round
    std::vector<double> reference; // the same rounds
    std::string error;

    static double median(std::vector<double> values) {
        if (values.empty()) {
            return 0;
        }
        std::sort(values.begin(), values.end());
        const std::size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    static double lowest(const std::vector<double>& values) {
        return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
    }
    std::vector<double> ratios() const {
        std::vector<double> out;
        for (std::size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
            out.push_back(reference[i] > 0 ? ours[i] / reference[i] : 0);
        }
        return out;
    }
};

struct PairSummary {
    std::string name;
    double fastest = 0; // fastest ours / fastest reference
    double median = 0;  // median of the rounds' ratios
    double low = 0;     // lowest and highest round ratio: how noisy the run was
    double high = 0;
};

inline std::vector<PairSummary>& pairSummaries() {
    static std::vector<PairSummary> summaries;
    return summaries;
}

// Prints a line of the figures, and appends it to the file HL_BENCH_SUMMARY names, if any, so
// that `make bench` can show the figures of both benchmark programs together at its end.
inline void reportLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    if (const char* file = std::getenv("HL_BENCH_SUMMARY")) {
        if (std::FILE* out = std::fopen(file, "a")) {
            std::fprintf(out, "%s\n", line.c_str());
            std::fclose(out);
        }
    }
}

// Prints one line per pair run so far: the ratios ours / reference and their spread.
inline void printPairSummaries() {
    if (pairSummaries().empty()) {
        return;
    }
    std::printf("\n");
    reportLine("ours / reference, alternating rounds (fastest; median of rounds [lowest, "
               "highest]):");
    for (const PairSummary& s : pairSummaries()) {
        char line[160];
        std::snprintf(line, sizeof line, "  %-40s %.2f  %.2f [%.2f, %.2f]", s.name.c_str(),
                      s.fastest, s.median, s.low, s.high);
        reportLine(line);
    }
}

struct PairOptions {
    int rounds = 30;
    // Calls per side and round: as many as fill this time, measured on a first call of each.
    double blockSeconds = 0.02;
    int maxBlock = 200;
    benchmark::TimeUnit unit = benchmark::kMicrosecond;
    // Counters on the /ours row named after the case, e.g. bytes.
    std::map<std::string, double> counters;
    // Made before the rounds and held until they end (a working directory, say).
    std::function<std::shared_ptr<void>()> enter;
};

namespace detail {

inline std::map<std::string, std::shared_ptr<PairRounds>>& pairStore() {
    static std::map<std::string, std::shared_ptr<PairRounds>> store;
    return store;
}

inline double timeBlock(const TimedPairCall& call, int block, std::string& error) {
    double total = 0;
    for (int i = 0; i < block; ++i) {
        double seconds = 0;
        if (!call(error, seconds)) {
            return -1;
        }
        total += seconds;
    }
    return total / block;
}

inline TimedPairCall timedByWallClock(PairCall call) {
    return [call](std::string& what, double& seconds) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = call(what);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return ok;
    };
}

} // namespace detail

// Registers <name>/ours and <name>/reference, measured in alternating rounds.
inline void registerAlternatingPair(const std::string& name, TimedPairCall ours,
                                    TimedPairCall reference, PairOptions options = {}) {
    auto rounds = std::make_shared<PairRounds>();
    detail::pairStore()[name] = rounds;
    benchmark::RegisterBenchmark(
        (name + "/ours").c_str(),
        [name, ours, reference, options, rounds](benchmark::State& state) {
            *rounds = PairRounds();
            const std::shared_ptr<void> entered = options.enter ? options.enter() : nullptr;
            // One call of each first: it warms both up and sizes the blocks.
            std::string& error = rounds->error;
            const double first = detail::timeBlock(ours, 1, error);
            const double firstReference = first < 0 ? -1 : detail::timeBlock(reference, 1, error);
            if (first < 0 || firstReference < 0) {
                state.SkipWithError(error.empty() ? "a call failed" : error.c_str());
                return;
            }
            const double one = std::max(std::min(first, firstReference), 1e-7);
            const int block = std::max(
                1, std::min(options.maxBlock, static_cast<int>(options.blockSeconds / one)));
            int round = 0;
            for (auto _ : state) {
                const bool oursFirst = round % 2 == 0;
                double o = 0;
                double r = 0;
                if (oursFirst) {
                    o = detail::timeBlock(ours, block, error);
                    r = o < 0 ? -1 : detail::timeBlock(reference, block, error);
                } else {
                    r = detail::timeBlock(reference, block, error);
                    o = r < 0 ? -1 : detail::timeBlock(ours, block, error);
                }
                if (o < 0 || r < 0) {
                    state.SkipWithError(error.empty() ? "a call failed" : error.c_str());
                    rounds->error = error.empty() ? "a call failed" : error;
                    return;
                }
                rounds->ours.push_back(o);
                rounds->reference.push_back(r);
                state.SetIterationTime(o);
                ++round;
            }
            const std::vector<double> ratios = rounds->ratios();
            PairSummary summary;
            summary.name = name;
            summary.fastest =
                PairRounds::lowest(rounds->ours) / PairRounds::lowest(rounds->reference);
            summary.median = PairRounds::median(ratios);
            summary.low = PairRounds::lowest(ratios);
            summary.high = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
            state.counters["ratio"] = summary.fastest;
            state.counters["ratio_median"] = summary.median;
            state.counters["ratio_low"] = summary.low;
            state.counters["ratio_high"] = summary.high;
            state.counters["calls_per_round"] = block;
            for (const auto& [key, value] : options.counters) {
                state.counters[key] = value;
            }
            pairSummaries().push_back(summary);
        })
        ->UseManualTime()
        ->Iterations(options.rounds)
        ->Unit(options.unit);
    benchmark::RegisterBenchmark(
        (name + "/reference").c_str(),
        [rounds](benchmark::State& state) {
            if (rounds->reference.empty()) {
                state.SkipWithError(rounds->error.empty() ? "runs with its /ours case"
                                                          : rounds->error.c_str());
                return;
            }
            std::size_t i = 0;
            for (auto _ : state) {
                state.SetIterationTime(rounds->reference[i % rounds->reference.size()]);
                ++i;
            }
        })
        ->UseManualTime()
        ->Iterations(options.rounds)
        ->Unit(options.unit);
}

inline void registerAlternatingPair(const std::string& name, PairCall ours, PairCall reference,
                                    PairOptions options = {}) {
    registerAlternatingPair(name, detail::timedByWallClock(std::move(ours)),
                            detail::timedByWallClock(std::move(reference)), std::move(options));
}

} // namespace benchsupport
