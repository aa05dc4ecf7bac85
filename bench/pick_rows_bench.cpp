// The rows of a pick page for one keystroke: a one-letter query over a
// three-level tree of 5,000 leaves (10 regions, 10 areas each, 50 places each).
// Budget: under 4 ms per keystroke.
#include "widgets/app_select_option.h"
#include "widgets/app_select_pick_controller.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

const char* const kSyllables[] = {"ka", "lo", "mi", "ne", "su", "ta", "ro", "vi", "da", "po", "ze", "qu"};

QString word(int seed) {
    QString out;
    for (int i = 0; i < 3; ++i) {
        out += QString::fromLatin1(kSyllables[(seed / (i + 1) + i * 7) % 12]);
        seed = seed * 31 + 17;
    }
    out[0] = out[0].toUpper();
    return out;
}

zk::AppSelectOptions<QString> tree() {
    zk::AppSelectOptions<QString> top;
    int n = 0;
    for (int r = 0; r < 10; ++r) {
        zk::AppSelectOption<QString> region{QStringLiteral("r%1").arg(r), word(r) + QStringLiteral(" Region"), {}, {}, {}};
        for (int a = 0; a < 10; ++a) {
            zk::AppSelectOption<QString> area{QStringLiteral("r%1a%2").arg(r).arg(a), word(r * 10 + a), {}, {}, {}};
            for (int p = 0; p < 50; ++p, ++n) {
                area.children.push_back({QStringLiteral("p%1").arg(n), word(n + 1000),
                                         QStringLiteral("Code %1").arg(n, 4, 10, QLatin1Char('0')), {}, {}});
            }
            region.children.push_back(std::move(area));
        }
        top.push_back(std::move(region));
    }
    return top;
}

const char* const kLetters[] = {"a", "k", "z", "q", "x"};

// The tree alone, as selectPickRows walks it.
void BM_PickRowsOneLetter(benchmark::State& state) {
    const auto options = tree();
    int i = 0;
    for (auto _ : state) {
        auto rows = zk::selectPickRows(options, QString::fromLatin1(kLetters[i++ % 5]));
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PickRowsOneLetter)->Unit(benchmark::kMillisecond);

// A keystroke on the page: the query stored, the source read again and the
// rows built; with three initial choices pinned on top in multiple mode.
void BM_PickControllerKeystroke(benchmark::State& state) {
    using Controller = zk::AppSelectPickController<QString>;
    Controller::Options o;
    o.multi = state.range(0) != 0;
    if (o.multi) o.values = {QStringLiteral("p7"), QStringLiteral("p2500"), QStringLiteral("p4999")};
    Controller c(QStringLiteral("b-"), Controller::fixed(tree()), QStringLiteral("Pick"), o);
    int i = 0;
    for (auto _ : state) {
        c.onSearch(QString::fromLatin1(kLetters[i++ % 5]));
        auto rows = c.rows();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_PickControllerKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.limit("rows for one letter, 5,000 leaves", "BM_PickRowsOneLetter", 4);
        reporter.limit("keystroke, single choice", "BM_PickControllerKeystroke/0", 4);
        reporter.limit("keystroke, three pinned choices", "BM_PickControllerKeystroke/1", 4);
    });
}
