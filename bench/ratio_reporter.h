// The console report of a benchmark that compares runs by ratio: it keeps each
// run's median CPU time under its name ("name" or "name/args") and prints
// ratios against goals after all runs.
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
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                const std::string& args = run.run_name.args;
                m_cpu[run.run_name.function_name + (args.empty() ? "" : "/" + args)] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // One line: the median CPU time of name over base's, against its goal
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

    const std::map<std::string, double>& cpu() const { return m_cpu; }

private:
    std::map<std::string, double> m_cpu;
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
