// The configuration editor's document model on a 1 MiB configuration value:
// parse, render and diff against a copy, each against nlohmann's parse and
// dump of the same text (the least any reader and writer of it does); and the
// raw editor's keystroke in a 100 KiB document (the text parsed again, its
// secrets carried over), against the 16 ms of a frame by the wall clock (the worst). Prints each ratio.
#include "core/json.h"
#include "core/json_doc/json_doc.h"

#include <QString>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// A configuration document of about the given size: members with nested
// objects, lists of numbers, texts and keep markers.
QString configText(qsizetype bytes) {
    QString out = QStringLiteral("{");
    int i = 0;
    while (out.size() < bytes) {
        if (i > 0) out += QLatin1Char(',');
        out += QStringLiteral("\"svc%1\":{\"host\":\"h%1.zemko.test\",\"port\":%2,\"ratio\":%1.25,\"on\":true,"
                              "\"tags\":[\"a\",\"b\",\"c\"],\"limits\":[1,2,3,4,5],\"token\":\"\u00abkeep:%1\u00bb\","
                              "\"note\":null}")
                   .arg(i)
                   .arg(1000 + i % 5000);
        ++i;
    }
    return out + QLatin1Char('}');
}

const QString& text1M() {
    static const QString t = configText(1 << 20);
    return t;
}

void nlohmannParseDump(benchmark::State& state) {
    const QByteArray utf8 = text1M().toUtf8();
    for (auto _ : state) {
        const zk::Json j = zk::parseJsonOrThrow(utf8);
        std::string out = j.dump(2);
        benchmark::DoNotOptimize(out);
    }
}

void docParse(benchmark::State& state) {
    for (auto _ : state) {
        auto doc = zk::parseJsonDocument(text1M());
        benchmark::DoNotOptimize(doc.get());
    }
}

void docRender(benchmark::State& state) {
    const auto doc = zk::parseJsonDocument(text1M());
    for (auto _ : state) {
        QString out = doc->render();
        benchmark::DoNotOptimize(out);
    }
}

void docDiff(benchmark::State& state) {
    const auto doc = zk::parseJsonDocument(text1M());
    const auto copy = doc->clone();
    copy->children().front()->children().front()->text = QStringLiteral("changed");
    for (auto _ : state) {
        auto changes = zk::diffJson(*doc, *copy);
        benchmark::DoNotOptimize(changes);
    }
}

// One keystroke of the raw editor: the whole text parsed again and the
// previous document's secrets carried over.
void rawKeystroke(benchmark::State& state) {
    const QString text = configText(100 * 1024);
    const auto previous = zk::parseJsonDocument(text);
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        auto fresh = zk::parseJsonDocument(text);
        zk::transferSecrets(*previous, *fresh);
        benchmark::DoNotOptimize(fresh.get());
    }
}

constexpr int kRepetitions = 5;
BENCHMARK(nlohmannParseDump)->Name("nlohmann/parse+dump")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(docParse)->Name("doc/parse")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(docRender)->Name("doc/render")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(docDiff)->Name("doc/diff")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(rawKeystroke)->Apply(zk::bench::worstOfRepetitions)->Name("raw/keystroke100k")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("(a %lld-character configuration document)\n", static_cast<long long>(text1M().size()));
        reporter.ratio("parse vs nlohmann parse+dump", "doc/parse", "nlohmann/parse+dump", 3);
        reporter.ratio("render vs nlohmann parse+dump", "doc/render", "nlohmann/parse+dump", 3);
        reporter.ratio("diff vs nlohmann parse+dump", "doc/diff", "nlohmann/parse+dump", 3);
        reporter.frames("raw keystroke, 100 KiB", "raw/keystroke100k", 16);
    });
}
