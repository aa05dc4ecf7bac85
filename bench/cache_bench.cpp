// The memory caches per operation at 1,000 and 100,000 entries: ByteLru get
// (held and absent keys) and put, ResidentCache read and put. Each operation
// should cost about the same at both sizes (within 2x): the caches are hash
// maps with a use order kept in one vector, so a put that evicts allocates
// nothing.
#include "core/cache/byte_lru.h"
#include "core/cache/resident_cache.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

QStringList keysOf(int n) {
    QStringList keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i) keys << QStringLiteral("https://media.example/p/%1.png").arg(i);
    return keys;
}

void byteLruGet(benchmark::State& state) {
    const int n = int(state.range(0));
    const QStringList keys = keysOf(n);
    zk::ByteLru lru(qint64(n) * 64);
    const QByteArray bytes(64, 'x');
    for (const QString& k : keys) lru.put(k, bytes);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lru.get(keys[i]));
        i = (i + 7919) % n;
    }
}

// Look-ups of keys that are not held.
void byteLruMiss(benchmark::State& state) {
    const int n = int(state.range(0));
    const QStringList keys = keysOf(n * 2);
    zk::ByteLru lru(qint64(n) * 64);
    const QByteArray bytes(64, 'x');
    for (int i = 0; i < n; ++i) lru.put(keys[i], bytes);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(lru.get(keys[n + i]));
        i = (i + 7919) % n;
    }
}

void byteLruPut(benchmark::State& state) {
    const int n = int(state.range(0));
    const QStringList keys = keysOf(n * 2);
    zk::ByteLru lru(qint64(n) * 64);  // full: every put evicts one
    const QByteArray bytes(64, 'x');
    for (int i = 0; i < n; ++i) lru.put(keys[i], bytes);
    int i = 0;
    for (auto _ : state) {
        lru.put(keys[i], bytes);
        i = (i + 1) % (n * 2);
    }
}

void residentRead(benchmark::State& state) {
    const int n = int(state.range(0));
    const QStringList keys = keysOf(n);
    zk::ResidentCache cache;
    const zk::ResidentZone zone{"bench", 300'000, n};
    for (const QString& k : keys) cache.put(zone, k, 42);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.read<int>(zone, keys[i]));
        i = (i + 7919) % n;
    }
}

void residentPut(benchmark::State& state) {
    const int n = int(state.range(0));
    const QStringList keys = keysOf(n * 2);
    zk::ResidentCache cache;
    const zk::ResidentZone zone{"bench", 300'000, n};
    for (int i = 0; i < n; ++i) cache.put(zone, keys[i], i);
    int i = 0;
    for (auto _ : state) {
        cache.put(zone, keys[i], i);
        i = (i + 1) % (n * 2);
    }
}

}  // namespace

BENCHMARK(byteLruGet)->Arg(1'000)->Arg(100'000);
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
