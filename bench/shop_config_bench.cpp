// The configuration change form on a 200 KB section: one keystroke in the
// editor (the text checked again: parsed, its kind tested, its canonical text
// compared with the current value's, on the form's worker) against the 16 ms
// of a frame by the wall clock (the worst of the keystroke's turn and every
// turn until its state is shown); and the
// keyed diff of two such documents against parsing both with core/json.h's
// parseJson (the least any reader of them does), and, for information,
// against parsing both with the JSON document model the diff itself uses.
#include "core/json.h"
#include "core/json_doc/json_doc.h"
#include "core/translator.h"
#include "features/staff/shop_ops_forms/ui/shop_config_change_form.h"
#include "models/staff/shop_ops/shop_json_canon.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QString>
#include <QThreadPool>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

// A section of about the given size: services with nested limits, numbers in
// several spellings, lists and texts.
QString sectionText(qsizetype bytes, int changeEvery) {
    QString out = QStringLiteral("{");
    int i = 0;
    while (out.size() < bytes) {
        if (i > 0) out += QLatin1Char(',');
        const int port = changeEvery > 0 && i % changeEvery == 0 ? 9000 + i : 1000 + i % 5000;
        out += QStringLiteral("\"shop%1\":{\"host\":\"h%1.zemko.test\",\"port\":%2,\"ratio\":%1.25,\"fee\":1e3,\"on\":true,"
                              "\"tags\":[\"a\",\"b\"],\"limits\":{\"day\":100.0,\"order\":[1,2,3]},\"note\":null}")
                   .arg(i)
                   .arg(port);
        ++i;
    }
    return out + QLatin1Char('}');
}

const QString& before() {
    static const QString t = sectionText(200 * 1000, 0);
    return t;
}
const QString& after() {
    static const QString t = sectionText(200 * 1000, 50);
    return t;
}

void editorKeystroke(benchmark::State& state) {
    const zk::Json initial{{"name", "ShopOrderConfig"}, {"before", zk::toStd(before())}, {"after", zk::toStd(before())}};
    zk::ShopConfigChangeEditor editor(QStringLiteral("flow_form_editor"), initial, false);
    QPlainTextEdit* edit = editor.field()->plainEdit();
    if (!edit) {
        state.SkipWithError("no text input");
        return;
    }
    QTextCursor at(edit->document());
    at.movePosition(QTextCursor::End);
    at.movePosition(QTextCursor::PreviousCharacter);
    // The form's own worker: waited for between the timed turns, as the drawing thread is free meanwhile.
    auto* checks = editor.findChild<QThreadPool*>();
    bool space = true;
    double shownSum = 0, shownWorst = 0, typedWorst = 0, landedWorst = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const double typed = zk::bench::FrameTimes::wallMs();
        frames.time([&] {
            // One typed character as the user types it, alternately added and taken away.
            if (space) {
                at.insertText(QStringLiteral(" "));
            } else {
                at.deletePreviousChar();
            }
        });
        space = !space;
        typedWorst = std::max(typedWorst, frames.lastMs());
        // Every turn until the state shown is this keystroke's, the one that shows it included.
        while (editor.checking()) {
            if (checks) checks->waitForDone();
            frames.time([] { QCoreApplication::processEvents(); });
            landedWorst = std::max(landedWorst, frames.lastMs());
        }
        const double shown = zk::bench::FrameTimes::wallMs() - typed;
        shownSum += shown;
        shownWorst = std::max(shownWorst, shown);
        benchmark::DoNotOptimize(editor.error());
    }
    if (editor.text().size() < before().size()) state.SkipWithError("the edit did not reach the form");
    if (!editor.error() || *editor.error() != zk::tr(QStringLiteral("admin_shopcfg_err_same")))
        state.SkipWithError("the state shown is not the last keystroke's");
    // For information: the worst keystroke's turn and the worst later turn (both
    // among the frames judged), and the time from the keystroke to its state shown.
    state.counters["typed_worst_ms"] = typedWorst;
    state.counters["landed_worst_ms"] = landedWorst;
    state.counters["shown_worst_ms"] = shownWorst;
    state.counters["shown_mean_ms"] = state.iterations() ? shownSum / double(state.iterations()) : 0;
}

void checkAlone(benchmark::State& state) {
    const std::optional<QString> canon = zk::shopJsonCanonOf(before());
    const QString text = after();
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        benchmark::DoNotOptimize(zk::shopConfigChangeCheckCanon(QStringLiteral("ShopOrderConfig"), canon, text));
    }
}

void diff(benchmark::State& state) {
    for (auto _ : state) {
        zk::ShopConfigDiff d = zk::shopConfigDiff(before(), after());
        if (d.rows.isEmpty()) state.SkipWithError("no rows");
        benchmark::DoNotOptimize(d);
    }
}

void parseJsonBoth(benchmark::State& state) {
    for (auto _ : state) {
        // The reader takes UTF-8: making it from the QString is part of reading the text.
        std::optional<zk::Json> x = zk::parseJson(before().toUtf8());
        std::optional<zk::Json> y = zk::parseJson(after().toUtf8());
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
}

void parseDocBoth(benchmark::State& state) {
    for (auto _ : state) {
        auto x = zk::parseJsonDocument(before());
        auto y = zk::parseJsonDocument(after());
        benchmark::DoNotOptimize(x.get());
        benchmark::DoNotOptimize(y.get());
    }
}

constexpr int kRepetitions = 5;
BENCHMARK(editorKeystroke)->Apply(zk::bench::worstOfRepetitions)->Name("editor/keystroke200k")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(checkAlone)->Apply(zk::bench::worstOfRepetitions)->Name("check/200k")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(diff)->Name("diff/200k")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(parseJsonBoth)->Name("parseJson/both")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(parseDocBoth)->Name("parseJsonDocument/both")->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("(two sections of %lld characters, %lld diff rows)\n", static_cast<long long>(before().size()),
                    static_cast<long long>(zk::shopConfigDiff(before(), after()).rows.size()));
        for (const char* name : {"editor/keystroke200k", "check/200k"}) reporter.frames(name, name, 16);
        reporter.ratio("diff vs parseJson of both", "diff/200k", "parseJson/both", 3);
        reporter.ratio("diff vs parseJsonDocument of both", "diff/200k", "parseJsonDocument/both", 0);
    });
}
