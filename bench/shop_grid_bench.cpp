// The storefront's card grid in the large mode over 1,000 products whose covers
// are decoded in memory, at 1264 points: 3 columns, as the cards keep to the
// page's 960-point width. A 20-product page appended to the list and one frame
// drawn, and one scroll step with its frame. Goal: each within 16 ms by the wall
// clock (the worst frame), printed with the figures.
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/shop_paged_list.h"
#include "services/shop/kit/ui/shop_card_list_view.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QScrollBar>

namespace {

zk::ShopCardValue product(int i) {
    zk::ShopProductItem item;
    item.merchantid = QStringLiteral("7");
    item.productid = QString::number(100000 + i);
    item.title = QStringLiteral("Single origin beans, medium roast, 500 g #%1").arg(i);
    item.price.from = QString::number(1990 + i);
    item.price.currency = QStringLiteral("MYR");
    item.sales = QString::number(i * 7);
    item.store = zk::ShopCardStore{QStringLiteral("Kopi Corner")};
    if (i % 5 == 0) item.low = QStringLiteral("3");
    if (i % 7 == 0) item.official = true;
    zk::ShopMedia cover;
    cover.k = QStringLiteral("shop/p/7/%1/0.jpg").arg(100000 + i);
    item.cover = cover;
    return {item, std::nullopt};
}

QList<zk::ShopCardValue> page(int from, int count) {
    QList<zk::ShopCardValue> out;
    for (int i = from; i < from + count; ++i) out.append(product(i));
    return out;
}

struct Grid {
    zk::ShopCardListModel model;
    zk::ShopCardPictures pictures{zk::ShopCardPictures::Load{}, zk::ShopCardPictures::Memory{}};
    zk::ShopCardListView view{&model, zk::ShopViewMode::large};

    Grid() {
        view.setPaint(&pictures, nullptr, false);
        view.resize(1264, 900);  // the page's width and its margins inside: 3 columns
        QImage picture(480, 480, QImage::Format_RGB32);
        for (int i = 0; i < 1020; ++i) {
            picture.fill(QColor::fromHsv(i % 360, 120, 220));
            pictures.put(QStringLiteral("shop/p/7/%1/0.jpg").arg(100000 + i), picture);
        }
    }
    void frame() {
        QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        view.viewport()->render(&image);
    }
};

// 1,000 products listed and scrolled to the end; 20 more appended, laid out, and the frame drawn.
void BM_AppendPage(benchmark::State& state) {
    std::unique_ptr<Grid> kept;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        kept.reset();
        kept = std::make_unique<Grid>();
        Grid& grid = *kept;
        grid.model.append(page(0, 1000));
        grid.view.verticalScrollBar()->setValue(grid.view.verticalScrollBar()->maximum());
        grid.frame();
        const QList<zk::ShopCardValue> more = page(1000, 20);
        frames.awaitInput();  // the page comes in after the user reached the end
        state.ResumeTiming();
        const zk::bench::FrameTimes::Frame timed(frames);
        grid.model.append(more);
        grid.frame();
    }
    state.counters["columns"] = kept ? kept->view.columns() : 0;
}
BENCHMARK(BM_AppendPage)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One wheel step of 120 points through the middle of 1,000 products, with its frame.
void BM_ScrollFrame(benchmark::State& state) {
    Grid grid;
    grid.model.append(page(0, 1000));
    QScrollBar* bar = grid.view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    grid.frame();
    int step = 120;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the next wheel step
        const zk::bench::FrameTimes::Frame timed(frames);
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0) step = -step;
        bar->setValue(bar->value() + step);
        grid.frame();
    }
    state.counters["rows/frame"] = grid.view.paintedRows();
}
BENCHMARK(BM_ScrollFrame)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: a 20-product page appended to a 3-column grid of 1,000 and its frame within 16 ms; "
                "a scroll frame within 16 ms; the worst frame by the wall clock\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        for (const char* name : {"BM_AppendPage", "BM_ScrollFrame"}) reporter.frames(name, name, 16);
    });
}
