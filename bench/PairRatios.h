#pragma once
// The console's rows, and beside them the times of every run kept, so that the pairs measured one
// after the other (not in alternating rounds) get their ratios ours / reference printed at the end
// too: wall time and CPU time of <Case>/ours against <Case>/reference.
#include "bench/Alternating.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

class PairRatioReporter : public benchmark::ConsoleReporter {
public:
    // Coloured on a terminal only, as the library's own reporter.
    PairRatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Alternating pairs carry their own ratios (printPairSummaries).
            if (run.error_occurred || run.run_type != Run::RT_Iteration ||
                run.counters.count("ratio") != 0) {
                continue;
            }
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            times_[run.benchmark_name()] = {run.GetAdjustedRealTime() / unit,
                                            run.GetAdjustedCPUTime() / unit};
        }
    }

    // One line per pair both of whose sides ran, in the order the runs' names sort.
    void printRatios() const {
        bool first = true;
        for (const auto& [name, ours] : times_) {
            const std::size_t side = name.find("/ours");
            if (side == std::string::npos) {
                continue;
            }
            const auto reference =
                times_.find(name.substr(0, side) + "/reference" + name.substr(side + 5));
            if (reference == times_.end() || reference->second.wall <= 0 ||
                reference->second.cpu <= 0) {
                continue;
            }
            if (first) {
                std::printf("\n");
                reportLine("ours / reference, one side after the other (wall time, CPU time):");
                first = false;
            }
            char line[160];
            std::snprintf(line, sizeof line, "  %-40s %.2f  %.2f", name.substr(0, side).c_str(),
                          ours.wall / reference->second.wall, ours.cpu / reference->second.cpu);
            reportLine(line);
        }
    }

private:
    struct Times {
        double wall = 0;
        double cpu = 0;
    };
    std::map<std::string, Times> times_;
};

} // namespace benchsupport
