#pragma once
// The benchmark programs' main: runs the benchmarks as the library's own main does, and exits with 1 when any
// of them failed, so that a script running them notices.
//
// A repetition that fails after the timed loop calls Fail instead of skipping: the library's statistics over
// repetitions crash when only some of them were skipped. Fail reports the failure in the run's label and on
// stderr and still makes the program fail.
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace bench
{
inline std::atomic<int> gFailures{0};

inline void Fail(benchmark::State& state, const std::string& why)
{
    gFailures.fetch_add(1, std::memory_order_relaxed);
    state.SetLabel("FAILED: " + why);
    std::fprintf(stderr, "benchmark failed: %s\n", why.c_str());
}

// Counts the runs the library itself marks as failed (skipped with an error) while reporting as Base does.
template <class Base>
class FailureCountingReporter : public Base
{
public:
    using Base::Base;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override
    {
        for (const auto& run : runs)
            if (run.error_occurred)
                gFailures.fetch_add(1, std::memory_order_relaxed);
        Base::ReportRuns(runs);
    }
};

inline int RunAll(int argc, char** argv)
{
    char name[] = "benchmark";
    char* fallback = name;
    if (!argv)
    {
        argc = 1;
        argv = &fallback;
    }
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
            format = argv[i] + 19;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (format == "json")
    {
        FailureCountingReporter<benchmark::JSONReporter> reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    else
    {
        FailureCountingReporter<benchmark::ConsoleReporter> reporter(benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    const int failures = gFailures.load();
    if (failures > 0)
        std::fprintf(stderr, "%d benchmark run(s) failed\n", failures);
    return failures > 0 ? 1 : 0;
}
}  // namespace bench

#define KELPO_BENCHMARK_MAIN()                                                                                         \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        return bench::RunAll(argc, argv);                                                                              \
    }
