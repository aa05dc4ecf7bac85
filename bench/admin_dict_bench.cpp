// The dictionary editor over 2,000 nodes (40 kinds of 49 documents each) with
// a flag rule on both layers: its rows built and its flag changes against the
// loaded tree computed, as every rebuild of the editor does (goal: within 16 ms).
#include "features/staff/admin_console/admin_dict_tree.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

double worstRowsMs = 0;
double worstChangesMs = 0;

zk::Json detail() {
    zk::Json items = zk::Json::array();
    qint64 id = 1;
    for (int k = 0; k < 40; ++k) {
        zk::Json children = zk::Json::array();
        const qint64 parent = id++;
        for (int c = 0; c < 49; ++c) {
            zk::Json child{{"id", id++}};
            if (c % 3 == 0) child["flags"] = zk::Json{"noexp", "country:MY", "registry:reg_" + std::to_string(c)};
            children.push_back(std::move(child));
        }
        items.push_back(zk::Json{{"id", parent}, {"flags", {"type:" + std::to_string(k + 2), "proof:doc"}}, {"children", children}});
    }
    return zk::Json{{"version", "9"},
                    {"maxdepth", 2},
                    {"flags_editable", true},
                    {"flag_rule", {{"1", {"type:", "proof:", "badge:"}}, {"2", {"noexp", "country:", "registry:"}}}},
                    {"proofs", {"kyc", "doc"}},
                    {"data", {{"nextid", id}, {"items", items}}}};
}

void BM_Rows(benchmark::State& state) {
    const zk::AdminDictDoc doc = *zk::AdminDictDoc::fromDetail(detail());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QList<zk::AdminDictRow> rows = zk::adminDictRows(doc.roots);
        benchmark::DoNotOptimize(rows.size());
        worstRowsMs = std::max(worstRowsMs, t.nsecsElapsed() / 1e6);
    }
}
BENCHMARK(BM_Rows)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_FlagChanges(benchmark::State& state) {
    zk::AdminDictDoc doc = *zk::AdminDictDoc::fromDetail(detail());
    // A few edits: one kind gets a badge, one document loses its flags.
    doc.roots[3].flags << QStringLiteral("badge:1");
    doc.roots[7].children[0].flags.clear();
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QList<zk::DictFlagChange> changes = zk::adminDictFlagChanges(doc.rule, doc.loadedItems, doc.roots);
        benchmark::DoNotOptimize(changes.size());
        worstChangesMs = std::max(worstChangesMs, t.nsecsElapsed() / 1e6);
        if (changes.size() != 2) state.SkipWithError("expected two changes");
    }
}
BENCHMARK(BM_FlagChanges)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("2,000 nodes: rows worst %.2f ms, flag changes worst %.2f ms, together %.2f ms (goal 16 ms)\n", worstRowsMs,
                worstChangesMs, worstRowsMs + worstChangesMs);
    // The goal holds for a rebuild, which does both: with either filtered out there is nothing to judge.
    if (worstRowsMs > 0 && worstChangesMs > 0)
        std::printf("  %-36s %8.3f ms  (goal <= 16 ms)  %s\n", "a rebuild's rows and flag changes", worstRowsMs + worstChangesMs,
                    worstRowsMs + worstChangesMs <= 16.0 ? "met" : "MISSED");
    else
        std::printf("  %-36s not run\n", "a rebuild's rows and flag changes");
    return worstRowsMs + worstChangesMs <= 16.0 ? 0 : 1;
}
