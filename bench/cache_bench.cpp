// The memory caches per operation at 1,000 and 100,000 entries: ByteLru get
// (held and absent keys), containsKey and put, ResidentCache read and put. Look-ups walk
// the keys in one shuffled order, built before the timed loop, so both sizes
// see the same pattern. The goal is within 2x per operation between the sizes;
// at 100,000 entries a random look-up reads the table cell, the entry and the
// stored key's text from memory rather than cache, which is what dominates
// there (the use-order update costs little beside it).
#include "core/cache/byte_lru.h"
#include "core/cache/resident_cache.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

QString keyOf(int i) { return QStringLiteral("https://media.example/p/%1.png").arg(i); }

// Keys first..first+n-1 in one fixed shuffled order, built in that order, so
// the timed loop only walks an array: the same pattern at every size, each
// key's text next to the previous one's as a key a caller has just built.
std::vector<QString> accessOrder(int first, int n) {
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), first);
    std::shuffle(order.begin(), order.end(), std::mt19937(20261217));
    std::vector<QString> keys;
    keys.reserve(size_t(n));
    for (int i : order) keys.push_back(keyOf(i));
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

}  // namespace

BENCHMARK(byteLruGet)->Arg(1'000)->Arg(100'000);
BENCHMARK(byteLruContains)->Arg(1'000)->Arg(100'000);
BENCHMARK(byteLruMiss)->Arg(1'000)->Arg(100'000);
BENCHMARK(byteLruPut)->Arg(1'000)->Arg(100'000);
BENCHMARK(residentRead)->Arg(1'000)->Arg(100'000);
BENCHMARK(residentPut)->Arg(1'000)->Arg(100'000);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
