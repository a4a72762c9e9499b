/*
 * Runs the registered benchmarks with the usual console table, then prints a line for every
 * configured pair that has both times. RunWithRatios hands a RatioReporter to the library, whose
 * ReportRuns calls fill a map of times keyed by run name. PrintRatios reads that map, so it has to
 * come after RunSpecifiedBenchmarks has returned.
 */
#pragma once

// A benchmark program's main that prints, after the usual table, both times
// of each (ours, reference) pair of runs and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pel_bench {

struct RatioPair {
    std::string ours;      // full run name, e.g. "BM_Heap/0"
    std::string reference; // e.g. "BM_Malloc/0"
    std::string label;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<RatioPair> pairs) : m_pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions the median stands for the runs.
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            // The run name carries no aggregate suffix, so plain runs and their median share one
            // key. Once a median is stored, a plain run can no longer replace it.
            if (run.run_type == Run::RT_Iteration && m_medians.count(run.run_name.str()) == 0) {
                m_times[run.run_name.str()] = {run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit)};
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_medians.insert(run.run_name.str());
                m_times[run.run_name.str()] = {run.GetAdjustedRealTime(), benchmark::GetTimeUnitString(run.time_unit)};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        for (const RatioPair& pair : m_pairs) {
            const auto ours = m_times.find(pair.ours);
            const auto reference = m_times.find(pair.reference);
            // A run that was filtered out or failed has no entry, and its pair is left out. The
            // last test keeps the division below away from zero.
            if (ours == m_times.end() || reference == m_times.end() || reference->second.first <= 0) {
                continue;
            }
            // The ratio divides the times as printed, so both runs of a pair need the same unit:
            // 30 us against 20 us gives 1.50.
            std::printf("%s: %s %.3g %s, %s %.3g %s, ratio %.2f\n", pair.label.c_str(), pair.ours.c_str(),
                        ours->second.first, ours->second.second, pair.reference.c_str(), reference->second.first,
                        reference->second.second, ours->second.first / reference->second.first);
        }
    }

private:
    std::vector<RatioPair> m_pairs;
    std::map<std::string, std::pair<double, const char*>> m_times;
    std::set<std::string> m_medians;
};

inline int RunWithRatios(int argc, char** argv, std::vector<RatioPair> pairs)
{
    // Initialize takes the flags it knows out of argv; anything left over ends the program with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace pel_bench
