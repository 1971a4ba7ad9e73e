// The benchmarks' entry: Google Benchmark's run, then the ratios of every pair: those measured in
// alternating rounds (bench/Alternating.h) and those measured one side after the other.
#include "bench/Alternating.h"
#include "bench/PairRatios.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchsupport::PairRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    benchsupport::printPairSummaries();
    reporter.printRatios();
    return 0;
}
