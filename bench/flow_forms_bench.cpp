// The balance order's two heavy steps: parsing 1,000 lines over an
// 18-decimal asset (goal: under 5 ms) and building the view of a 1,000-item
// order, its total and 20 preview rows drawn (goal: within 16 ms by the wall clock, one frame).
// The goals are printed after the run.
#include "features/flow/forms/balance_rules.h"
#include "features/flow/forms/ui/register_balance_forms.h"
#include "services/flow/engine/flow_registries.h"

#include <QApplication>
#include <QWidget>

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

QString orderLines() {
    QStringList lines;
    for (int i = 0; i < 1000; ++i)
        lines.append(QString::number(100000000 + i) + QStringLiteral(", 12345678901234567890.") +
                     QString::number(100000000000000000LL + i));
    return lines.join(QLatin1Char('\n'));
}

zk::Json order() {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < 1000; ++i)
        items.push_back(zk::Json{{"sn", 100000000 + i}, {"amount", std::string(38, char('1' + i % 9))}});
    return zk::Json{{"asset", "ETH"}, {"items", items}, {"reason", "Campaign"}};
}

void parseOrderLines(benchmark::State& state) {
    const QString text = orderLines();
    for (auto _ : state) {
        const zk::BalanceItemsResult r = zk::parseBalanceLines(text, 18);
        if (!r.ok()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(r.items.size());
    }
}

void buildOrderView(benchmark::State& state) {
    const zk::Json data = order();
    zk::BalanceFormDeps deps;  // no list: amounts draw in minor units at once
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        QWidget card;
        for (const zk::FlowField& f : zk::balanceOrderView(deps, data))
            if (f.child) f.child(&card);
        benchmark::DoNotOptimize(card.children().size());
    }
}

}  // namespace

BENCHMARK(parseOrderLines)->Unit(benchmark::kMillisecond);
BENCHMARK(buildOrderView)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("goals: parseOrderLines under 5 ms, buildOrderView within 16 ms by the wall clock (its worst)\n");
        reporter.limit("1,000 order lines parsed", "parseOrderLines", 5);
        reporter.frames("1,000-item order's view built", "buildOrderView", 16);
    });
}
