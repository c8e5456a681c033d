#pragma once
// Runs the benchmarks named on the command line with the console reporter and answers 1 when one of them stopped
// with an error (SkipWithError: the app failed, a check did not hold), so that `make bench` stops there.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <vector>

namespace benchsupport {

class ErrorCountingReporter final : public benchmark::ConsoleReporter {
public:
    ErrorCountingReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) ++errors;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    int errors = 0;
};

inline int runBenchmarksCountingErrors() {
    ErrorCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.errors > 0 ? 1 : 0;
}

}  // namespace benchsupport
