// The benchmarks' entry: Google Benchmark's run, then the ratios of the pairs measured in
// alternating rounds (bench/Alternating.h).
#include "bench/Alternating.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchsupport::printPairSummaries();
    return 0;
}
