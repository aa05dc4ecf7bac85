// One keystroke in the express ship sheet of 30 lines over 5 parcels: the
// typed quantity is stored in its parcel and the whole sheet is checked again
// (every parcel's carrier, tracking number and lines, then every line's sum
// against what is left), as the error line under the fields follows each edit.
// Goal: under 1 ms.
#include "ratio_reporter.h"
#include "services/shop/morder/shop_morder_forms.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void BM_ShipKeystroke(benchmark::State& state) {
    QList<zk::ShopMShipLine> lines;
    for (int i = 0; i < 30; ++i)
        lines.append({QString::number(5001 + i), QStringLiteral("Line ") + QString::number(i),
                      i % 3 ? QStringLiteral("12") : QStringLiteral("7.5"), i % 3 ? 12000 : 7500});
    zk::ShopMShipForm form({}, true, lines, nullptr);
    for (int p = 1; p < 5; ++p) form.addParcel();
    for (int p = 0; p < 5; ++p) {
        form.setCarrier(p, QStringLiteral("sf"));
        form.trackNo(p).setText(QStringLiteral("SF00012345") + QString::number(p));
        for (const zk::ShopMShipLine& l : lines)
            form.setQty(p, l.lineid, l.leftMilli == 7500 ? QStringLiteral("1.5") : QStringLiteral("2"));
    }
    // Only the last line is over, so every check runs to the end; the submit
    // is refused and errors show from now on.
    form.setQty(0, lines.last().lineid, QStringLiteral("9"));
    form.submit();
    if (form.shownErrorKey() != QLatin1String("shopm_ship_err_over")) state.SkipWithError("not the worst case");
    int n = 0;
    for (auto _ : state) {
        ++n;
        const QString qty = QStringLiteral("0.") + QString::number(n % 1000);
        form.setQty(1 + n % 4, lines[n % 29].lineid, qty);
        benchmark::DoNotOptimize(form.shownError());
    }
}
BENCHMARK(BM_ShipKeystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: one keystroke of the express ship sheet checked within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto run = reporter.cpu().find("BM_ShipKeystroke");
        if (run != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 1 ms)  %s\n", "30 lines over 5 parcels", run->second / 1000.0,
                        run->second <= 1000 ? "met" : "MISSED");
    });
}
