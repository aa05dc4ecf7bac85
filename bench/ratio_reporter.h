// The console report of a benchmark that compares runs by ratio or holds them
// to a time: it keeps each run's CPU time (the median of its repetitions, or
// the one run when it is not repeated) under its name ("name" or "name/args")
// and prints ratios and limits against goals after all runs.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zk::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            // A run without repetitions gets no aggregates: it stands for itself.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!median && !single) continue;
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_cpu[name] = run.GetAdjustedCPUTime();
            m_cpuMs[name] = run.GetAdjustedCPUTime() * toMs;
            m_realMs[name] = run.GetAdjustedRealTime() * toMs;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line: the CPU time of name over base's, against its goal
    // (a goal of 0 or less: the ratio alone, for information).
    void ratio(const std::string& what, const std::string& name, const std::string& base, double goal) const {
        const auto a = m_cpu.find(name);
        const auto b = m_cpu.find(base);
        if (a == m_cpu.end() || b == m_cpu.end() || b->second <= 0) return;
        const double r = a->second / b->second;
        if (goal > 0)
            std::printf("  %-36s %6.2fx  (goal <= %.2fx)  %s\n", what.c_str(), r, goal, r <= goal ? "met" : "MISSED");
        else
            std::printf("  %-36s %6.2fx\n", what.c_str(), r);
    }

    // One line: name's CPU time (or its wall-clock time) in milliseconds
    // against its goal. A run left out by a filter is said so, not missed.
    void limit(const std::string& what, const std::string& name, double goalMs, bool wall = false) const {
        const std::map<std::string, double>& times = wall ? m_realMs : m_cpuMs;
        const auto at = times.find(name);
        if (at == times.end()) {
            std::printf("  %-36s not run\n", what.c_str());
            return;
        }
        std::printf("  %-36s %8.3f ms  (goal <= %g ms)  %s\n", what.c_str(), at->second, goalMs,
                    at->second <= goalMs ? "met" : "MISSED");
    }

    // In each benchmark's own unit.
    const std::map<std::string, double>& cpu() const { return m_cpu; }
    const std::map<std::string, double>& cpuMs() const { return m_cpuMs; }
    const std::map<std::string, double>& realMs() const { return m_realMs; }

private:
    std::map<std::string, double> m_cpu;
    std::map<std::string, double> m_cpuMs;
    std::map<std::string, double> m_realMs;
};

// Runs the benchmarks with their repetitions interleaved in random order, so a
// load that comes and goes on a busy machine falls on both sides of each ratio;
// then prints the ratios. 1 for unrecognised arguments.
inline int runWithRatios(int argc, char** argv, RatioReporter& reporter, const std::function<void()>& printRatios) {
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratios (median CPU time per iteration):\n");
    printRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zk::bench
