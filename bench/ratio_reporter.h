// The console report of a benchmark that compares runs by ratio or holds them
// to a time: it keeps each run's CPU time (the median of its repetitions, or
// the one run when it is not repeated) under its name ("name" or "name/args")
// and prints ratios and limits against goals after all runs.
// A frame goal is judged on the worst frame by the wall clock: what the user
// waits for, with the painting Qt hands to its thread pool and the time the
// drawing thread waits for it, which the thread's CPU time leaves out.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "core/crypto_runtime.h"

namespace zk::bench {

// The frames one run draws: each frame's wall-clock time and the drawing
// thread's CPU time. report() hands the worst and the mean to the run's
// counters, where RatioReporter::frames() judges them; made with the run's
// state, it reports itself when the benchmark function returns.
class FrameTimes {
public:
    FrameTimes() = default;
    explicit FrameTimes(benchmark::State& state) : m_state(&state) {}
    ~FrameTimes() {
        if (m_state) report(*m_state);
    }
    FrameTimes(const FrameTimes&) = delete;
    FrameTimes& operator=(const FrameTimes&) = delete;

    // One frame for the scope's length: the loop's body, say.
    class Frame {
    public:
        explicit Frame(FrameTimes& times) : m_times(times) { m_times.begin(); }
        ~Frame() { m_times.end(); }
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

    private:
        FrameTimes& m_times;
    };

    static double threadCpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    static double wallMs() {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Before a frame the user's own input starts (a scroll step, a keystroke,
    // a page asked for at the list's end): such input comes at most once a
    // display refresh, and the drawing thread sleeps for the rest of the
    // refresh the last frame left, as the scheduler expects of an interactive
    // program. Frames drawn back to back (or after the bench's own untimed
    // set-up) make the thread a CPU hog that the scheduler queues behind every
    // busy program, a case no user makes. The sleep is not timed; events that
    // come in during it are handled in the next frame, which is. Frames the
    // app chains itself (the parts it posts for later turns) run back to back
    // in the app too, and are timed without it. ZK_BENCH_INPUT_MS sets the
    // refresh (0: back to back).
    void awaitInput() {
        static const double refresh = qEnvironmentVariableIsSet("ZK_BENCH_INPUT_MS")
                                          ? qEnvironmentVariable("ZK_BENCH_INPUT_MS").toDouble()
                                          : 1000.0 / 60;
        if (m_last < refresh)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(refresh - m_last));
    }

    void begin() {
        m_wall0 = wallMs();
        m_cpu0 = threadCpuMs();
    }
    void end() { add(wallMs() - m_wall0, threadCpuMs() - m_cpu0); }
    // One frame: what f does.
    template <class F>
    void time(F&& f) {
        begin();
        f();
        end();
    }
    void add(double wall, double cpu) {
        m_last = wall;
        ++m_n;
        m_sum += wall;
        m_cpuSum += cpu;
        // The worst frame's own CPU time, not the most any frame took: wall
        // less CPU is then what that frame waited.
        if (m_n == 1 || wall > m_worst) {
            m_worst = wall;
            m_worstCpu = cpu;
        }
    }

    int count() const { return m_n; }
    double lastMs() const { return m_last; }
    double worstMs() const { return m_worst; }
    // The CPU time of the worst frame by the wall clock.
    double worstCpuMs() const { return m_worstCpu; }
    double meanMs() const { return m_n ? m_sum / m_n : 0; }
    double meanCpuMs() const { return m_n ? m_cpuSum / m_n : 0; }

    void report(benchmark::State& state) const {
        state.counters["frames"] = m_n;
        state.counters["frame_worst_ms"] = m_worst;
        state.counters["frame_worst_cpu_ms"] = m_worstCpu;
        state.counters["frame_worst_pair"] = pairOf(m_worst, m_worstCpu);
        state.counters["frame_mean_ms"] = meanMs();
        state.counters["frame_mean_cpu_ms"] = meanCpuMs();
    }

    // The worst frame's wall and CPU time in one number that orders by the
    // wall time, so that the "max" of a run's repetitions (worstOfRepetitions,
    // which takes each counter's max on its own) still carries the CPU time of
    // the frame it picked: whole microseconds of wall time, then the CPU's
    // share of it in 20 bits (exact in a double up to 2^33 us).
    static double pairOf(double wallMs, double cpuMs) {
        const double us = std::floor(std::max(wallMs, 0.0) * 1e3);
        const double share = wallMs > 0 ? std::clamp(cpuMs / wallMs, 0.0, 1.0) : 0;
        return us * kShares + std::round(share * (kShares - 1));
    }
    // {wall, CPU} in milliseconds.
    static std::pair<double, double> unpair(double pair) {
        const double us = std::floor(pair / kShares);
        const double wallMs = us / 1e3;
        return {wallMs, wallMs * (pair - us * kShares) / (kShares - 1)};
    }

private:
    static constexpr double kShares = 1 << 20;

    benchmark::State* m_state = nullptr;
    double m_wall0 = 0, m_cpu0 = 0;
    double m_last = 0, m_sum = 0, m_cpuSum = 0, m_worst = 0, m_worstCpu = 0;
    int m_n = 0;
};

// For a frame benchmark that reports only its aggregates (->Apply(worstOfRepetitions)):
// the worst of its repetitions, so that RatioReporter::frames() still judges the worst frame.
inline void worstOfRepetitions(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics("max", [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    });
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            keepFrames(run);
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
        // The pair is for keepFrames, not for reading.
        std::vector<Run> shown = runs;
        for (Run& run : shown) run.counters.erase("frame_worst_pair");
        ConsoleReporter::ReportRuns(shown);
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

    // One line: name's CPU time in milliseconds against its goal. A run left
    // out by a filter is said so, not missed. A goal on the wall clock is a
    // frame goal (frames()): a median would hide the slow one.
    void limit(const std::string& what, const std::string& name, double goalMs) const {
        const auto at = m_cpuMs.find(name);
        if (at == m_cpuMs.end()) {
            std::printf("  %-36s not run\n", what.c_str());
            return;
        }
        std::printf("  %-36s %8.3f ms  (goal <= %g ms)  %s\n", what.c_str(), at->second, goalMs,
                    at->second <= goalMs ? "met" : "MISSED");
    }

    // One line: the worst frame of name's runs (every repetition's) by the wall
    // clock against its goal; beside it that frame's own CPU time and its wait
    // (the wall time less the CPU: the thread preempted or blocked), and the
    // mean frame. Needs the runs' own FrameTimes; a run left out is said so.
    void frames(const std::string& what, const std::string& name, double goalMs) const {
        const auto at = m_frames.find(name);
        if (at == m_frames.end()) {
            std::printf("  %-36s not run\n", what.c_str());
            return;
        }
        const Frames& f = at->second;
        if (!f.worstKnown) {
            std::printf("  %-36s no worst frame: its repetitions need ->Apply(worstOfRepetitions)\n", what.c_str());
            return;
        }
        std::printf("  %-36s worst %7.2f ms  (goal <= %g ms)  %s; its CPU %.2f ms, wait %.2f ms; mean %.2f ms (CPU %.2f ms), "
                    "%d frames\n",
                    what.c_str(), f.worst, goalMs, f.worst <= goalMs ? "met" : "MISSED", f.worstCpu, f.worstWait(),
                    f.mean(), f.meanCpu(), f.n);
    }
    // Every frame goal met so far (for a bench's exit status or summary).
    bool framesMet(const std::string& name, double goalMs) const {
        const auto at = m_frames.find(name);
        return at != m_frames.end() && at->second.worstKnown && at->second.worst <= goalMs;
    }

    // In each benchmark's own unit.
    const std::map<std::string, double>& cpu() const { return m_cpu; }
    const std::map<std::string, double>& cpuMs() const { return m_cpuMs; }
    const std::map<std::string, double>& realMs() const { return m_realMs; }

    // The frames of name's runs (every repetition's), for a bench that prints
    // its own line; null when the run was left out.
    struct Frames {
        double worst = 0, worstCpu = 0, meanSum = 0, meanCpuSum = 0;  // worstCpu: the worst frame's
        int n = 0, runs = 0;
        bool worstKnown = false;
        // Each repetition's worst frame by the wall clock and its CPU time, in
        // the order run (where the repetitions report on their own).
        std::vector<std::pair<double, double>> rounds;
        double mean() const { return runs ? meanSum / runs : 0; }
        double meanCpu() const { return runs ? meanCpuSum / runs : 0; }
        double worstWait() const { return std::max(worst - worstCpu, 0.0); }
        // Take a worst frame if it is the worst so far.
        void take(double wall, double cpu) {
            if (worstKnown && wall <= worst) return;
            worst = wall;
            worstCpu = cpu;
            worstKnown = true;
        }
    };
    const Frames* framesOf(const std::string& name) const {
        const auto at = m_frames.find(name);
        return at == m_frames.end() ? nullptr : &at->second;
    }

private:
    // A run's frames: each repetition's own run, or, where only aggregates are
    // reported, the "max" (worstOfRepetitions) and "mean" aggregates.
    void keepFrames(const Run& run) {
        const auto value = [&run](const char* key) {
            const auto it = run.counters.find(key);
            return it == run.counters.end() ? -1.0 : double(it->second.value);
        };
        if (value("frame_worst_ms") < 0 || value("frames") < 1) return;
        const std::string& args = run.run_name.args;
        Frames& f = m_frames[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
        if (run.run_type == Run::RT_Iteration) {
            f.take(value("frame_worst_ms"), value("frame_worst_cpu_ms"));
            f.rounds.emplace_back(value("frame_worst_ms"), value("frame_worst_cpu_ms"));
            f.meanSum += value("frame_mean_ms");
            f.meanCpuSum += value("frame_mean_cpu_ms");
            f.n += int(value("frames"));
            ++f.runs;
        } else if (run.aggregate_name == "max") {
            // Each counter's own max: the pair keeps the picked frame's CPU with it.
            const double pair = value("frame_worst_pair");
            if (pair >= 0) {
                f.take(value("frame_worst_ms"), FrameTimes::unpair(pair).second);
            } else {
                f.take(value("frame_worst_ms"), value("frame_worst_cpu_ms"));
            }
        } else if (run.aggregate_name == "mean" && f.runs == 0) {
            f.meanSum = value("frame_mean_ms");
            f.meanCpuSum = value("frame_mean_cpu_ms");
            f.n = int(value("frames") * double(run.repetitions));
            f.runs = 1;
        }
    }

    std::map<std::string, Frames> m_frames;
    std::map<std::string, double> m_cpu;
    std::map<std::string, double> m_cpuMs;
    std::map<std::string, double> m_realMs;
};

// Runs the benchmarks with their repetitions interleaved in random order, so a
// load that comes and goes on a busy machine falls on both sides of each ratio;
// then prints the ratios. 1 for unrecognised arguments. A main that uses OpenSSL
// before it calls this sets up the crypto runtime itself, first.
inline int runWithRatios(int argc, char** argv, RatioReporter& reporter, const std::function<void()>& printRatios) {
    zk::initCryptoRuntime();  // before a benchmark starts a worker (core/crypto_runtime.h)
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ngoals (ratios and limits: median CPU time per iteration; frames: the worst by the wall clock):\n");
    printRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace zk::bench
