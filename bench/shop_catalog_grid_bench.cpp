// The catalogue search page's large mode: 300 tiles (cover square, badges,
// title and price) in the grid at 1,200 points wide, 6 columns. Timed: the
// grid laid out again for a new width of the same 6 columns (every tile placed
// and its parts moved, the posted layout work delivered), and for information
// the 300 tiles built and laid out from nothing. Goal: the layout within 16 ms by the wall clock, the worst one.
#include "features/shop/catalog/ui/shop_catalog_results_view.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

namespace {

zk::ShopCatalogItem item(int i) {
    zk::ShopCatalogItem it;
    it.catalogid = QString::number(5000 + i);
    it.ver = 1;
    it.title = QStringLiteral("Oolong tea, loose leaves from the hills, 250 g #%1").arg(i);
    it.refPrice = i % 7 == 0 ? QString() : QString::number(1890 + i);
    it.tier = i % 3 == 0 ? 1 : 2;
    if (i % 5 == 0) it.usedByMe = QString::number(9100000 + i);
    return it;
}

// A cover already decoded: one colour, painted.
class Cover : public QWidget {
public:
    explicit Cover(int i) : m_colour(QColor::fromHsv(i * 7 % 360, 120, 220)) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

std::unique_ptr<zk::ShopCatalogGridView> grid(int n) {
    QList<zk::ShopCatalogTile*> tiles;
    for (int i = 0; i < n; ++i)
        tiles << new zk::ShopCatalogTile(item(i), QStringLiteral("MYR"), nullptr, new Cover(i), [] {});
    return std::make_unique<zk::ShopCatalogGridView>(std::move(tiles));
}

void settle() {
    QCoreApplication::sendPostedEvents();
}

// 300 tiles shown at 1,200 points; laid out again at 1,180 and back (6 columns each time).
void BM_GridRelayout(benchmark::State& state) {
    auto g = grid(300);
    g->resize(1200, g->heightForWidth(1200));
    g->show();
    settle();
    int width = 1200;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        width = width == 1200 ? 1180 : 1200;
        g->resize(width, g->heightForWidth(width));
        settle();
    }
    state.counters["columns"] = g->columns();
    state.counters["tiles"] = double(g->tiles().size());
}
BENCHMARK(BM_GridRelayout)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The 300 tiles made, shown and laid out at 1,200 points.
void BM_GridBuild(benchmark::State& state) {
    for (auto _ : state) {
        auto g = grid(300);
        g->resize(1200, g->heightForWidth(1200));
        g->show();
        settle();
        state.PauseTiming();
        g.reset();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridBuild)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf(
        "goal: the catalogue's large-mode grid of 300 tiles at 1,200 points (6 columns) laid out within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("BM_GridRelayout", "BM_GridRelayout", 16);
        const auto it = reporter.cpu().find("BM_GridBuild");
        if (it != reporter.cpu().end()) std::printf("  %-36s %6.2f ms (for information)\n", "BM_GridBuild", it->second);
    });
}
