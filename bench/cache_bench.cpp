// The memory caches per operation at 1,000 and 100,000 entries: ByteLru get
// (held and absent keys), containsKey and put, ResidentCache read and put. Look-ups walk
// the keys in two shuffled orders taken in turn, built before the timed loop,
// so both sizes see the same pattern. The anchor is the faster of two plain tables' find
// of the same keys in the same run, std::unordered_map and QHash (at each
// size, whichever is faster there); the goal is ByteLru get and ResidentCache
// read within 1.5x of it at 1,000 and at 100,000 entries. At 100,000 a random look-up reads the
// table cell, the entry (one cache line) and the stored key's text from memory
// rather than cache, which is what dominates; the use-order update writes the
// two neighbours' lines beside the key comparison. Passes alternate two
// orders: were every pass the same order, the use order would become that
// order, the entry moved to the back would have the one read next as its
// neighbour and the move would bring it in, a help no caller gets.
#include "core/cache/byte_lru.h"
#include "core/cache/resident_cache.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

QString keyOf(int i) { return QStringLiteral("https://media.example/p/%1.png").arg(i); }

// Keys first..first+n-1 in two fixed shuffled orders one after the other,
// built in that order, so the timed loop only walks an array: the same pattern
// at every size, each key's text next to the previous one's as a key a caller
// has just built.
std::vector<QString> accessOrder(int first, int n) {
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), first);
    std::mt19937 random(20261217);
    std::vector<QString> keys;
    keys.reserve(size_t(n) * 2);
    for (int pass = 0; pass < 2; ++pass) {
        std::shuffle(order.begin(), order.end(), random);
        for (int i : order) keys.push_back(keyOf(i));
    }
    return keys;
}

// Keys first..first+n-1 in ascending order.
std::vector<QString> inOrder(int first, int n) {
    std::vector<QString> keys;
    keys.reserve(size_t(n));
    for (int i = first; i < first + n; ++i) keys.push_back(keyOf(i));
    return keys;
}

void byteLruGet(benchmark::State& state) {
    const int n = int(state.range(0));
    zk::ByteLru lru(qint64(n) * 64);
    const QByteArray bytes(64, 'x');
    for (const QString& k : inOrder(0, n)) lru.put(k, bytes);
    const std::vector<QString> keys = accessOrder(0, n);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lru.get(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}

// The held-key look-up of get without the use-order update: at 100,000
// entries it costs what get costs, so the order update is not what is slow
// there; reading the cell, the entry and the stored key's text is.
void byteLruContains(benchmark::State& state) {
    const int n = int(state.range(0));
    zk::ByteLru lru(qint64(n) * 64);
    const QByteArray bytes(64, 'x');
    for (const QString& k : inOrder(0, n)) lru.put(k, bytes);
    const std::vector<QString> keys = accessOrder(0, n);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lru.containsKey(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}

// Look-ups of keys that are not held.
void byteLruMiss(benchmark::State& state) {
    const int n = int(state.range(0));
    zk::ByteLru lru(qint64(n) * 64);
    const QByteArray bytes(64, 'x');
    for (const QString& k : inOrder(0, n)) lru.put(k, bytes);
    const std::vector<QString> keys = accessOrder(n, n);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lru.get(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}

void byteLruPut(benchmark::State& state) {
    const int n = int(state.range(0));
    zk::ByteLru lru(qint64(n) * 64);  // full: every put evicts one
    const QByteArray bytes(64, 'x');
    const std::vector<QString> keys = inOrder(0, n * 2);
    for (int i = 0; i < n; ++i) lru.put(keys[size_t(i)], bytes);
    size_t i = size_t(n);
    for (auto _ : state) {
        lru.put(keys[i], bytes);
        if (++i == keys.size()) i = 0;
    }
}

void residentRead(benchmark::State& state) {
    const int n = int(state.range(0));
    zk::ResidentCache cache;
    const zk::ResidentZone zone{"bench", 300'000, n};
    for (const QString& k : inOrder(0, n)) cache.put(zone, k, 42);
    const std::vector<QString> keys = accessOrder(0, n);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.read<int>(zone, keys[i]));
        if (++i == keys.size()) i = 0;
    }
}

void residentPut(benchmark::State& state) {
    const int n = int(state.range(0));
    zk::ResidentCache cache;
    const zk::ResidentZone zone{"bench", 300'000, n};
    const std::vector<QString> keys = inOrder(0, n * 2);
    for (int i = 0; i < n; ++i) cache.put(zone, keys[size_t(i)], i);
    size_t i = size_t(n);
    for (auto _ : state) {
        cache.put(zone, keys[i], 1);
        if (++i == keys.size()) i = 0;
    }
}

// The anchor: a bare std::unordered_map find of the same keys in the same
// order, the plainest table holding what the cache holds. At 100,000 entries
// none of these fits in the processor's cache, so this is the memory's own
// cost of one look-up, which no design avoids.
template <typename V>
void unorderedFind(benchmark::State& state, V value) {
    const int n = int(state.range(0));
    std::unordered_map<QString, V> map;
    map.reserve(size_t(n));
    for (const QString& k : inOrder(0, n)) map.emplace(k, value);
    const std::vector<QString> keys = accessOrder(0, n);
    size_t i = 0;
    for (auto _ : state) {
        auto it = map.find(keys[i]);
        benchmark::DoNotOptimize(it == map.end() ? V() : it->second);
        if (++i == keys.size()) i = 0;
    }
}

// The other plain table: QHash's find of the same keys in the same order.
template <typename V>
void qhashFind(benchmark::State& state, V value) {
    const int n = int(state.range(0));
    QHash<QString, V> map;
    map.reserve(n);
    for (const QString& k : inOrder(0, n)) map.insert(k, value);
    const std::vector<QString> keys = accessOrder(0, n);
    size_t i = 0;
    for (auto _ : state) {
        auto it = map.constFind(keys[i]);
        benchmark::DoNotOptimize(it == map.constEnd() ? V() : it.value());
        if (++i == keys.size()) i = 0;
    }
}

}  // namespace

constexpr int kRepetitions = 5;
BENCHMARK_CAPTURE(unorderedFind, bytes, QByteArray(64, 'x'))
    ->Name("unordered_map/find/bytes")
    ->Arg(1'000)
    ->Arg(100'000)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(unorderedFind, int, 42)->Name("unordered_map/find/int")->Arg(1'000)->Arg(100'000)->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(qhashFind, bytes, QByteArray(64, 'x'))
    ->Name("QHash/find/bytes")
    ->Arg(1'000)
    ->Arg(100'000)
    ->Repetitions(kRepetitions);
BENCHMARK_CAPTURE(qhashFind, int, 42)->Name("QHash/find/int")->Arg(1'000)->Arg(100'000)->Repetitions(kRepetitions);
BENCHMARK(byteLruGet)->Arg(1'000)->Arg(100'000)->Repetitions(kRepetitions);
BENCHMARK(byteLruContains)->Arg(1'000)->Arg(100'000);
BENCHMARK(byteLruMiss)->Arg(1'000)->Arg(100'000);
BENCHMARK(byteLruPut)->Arg(1'000)->Arg(100'000);
BENCHMARK(residentRead)->Arg(1'000)->Arg(100'000)->Repetitions(kRepetitions);
BENCHMARK(residentPut)->Arg(1'000)->Arg(100'000);

namespace {

// Keeps each benchmark's median CPU time per look-up and prints the caches'
// ratios to the anchor at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                m_cpu[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        std::printf("\nratios (median CPU time per look-up, against the faster of std::unordered_map::find and "
                    "QHash::find of the same keys):\n");
        for (const char* n : {"1000", "100000"}) {
            ratio(std::string("ByteLru get, ") + n + " entries", std::string("byteLruGet/") + n, "bytes/", n);
            ratio(std::string("ResidentCache read, ") + n + " entries", std::string("residentRead/") + n, "int/", n);
        }
    }

private:
    void ratio(const std::string& what, const std::string& name, const std::string& kind, const std::string& n) const {
        const auto a = m_cpu.find(name);
        const auto plain = m_cpu.find("unordered_map/find/" + kind + n);
        const auto qt = m_cpu.find("QHash/find/" + kind + n);
        if (a == m_cpu.end() || plain == m_cpu.end() || qt == m_cpu.end() || plain->second <= 0 || qt->second <= 0) return;
        const bool qtFaster = qt->second < plain->second;
        const double base = qtFaster ? qt->second : plain->second;
        const double r = a->second / base;
        std::printf("  %-36s %6.2fx  against %-18s (%.1f ns; the other %.1f ns)  (goal <= 1.50x)  %s\n", what.c_str(), r,
                    qtFaster ? "QHash::find" : "unordered_map::find", base, qtFaster ? plain->second : qt->second,
                    r <= 1.5 ? "met" : "MISSED");
    }

    std::map<std::string, double> m_cpu;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Repetitions run interleaved in random order, so a load that comes and
    // goes falls on both sides of each ratio.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
