// The SKU matrix with 200 SKUs shown, as a table at 900 points, laid out
// again: /1 the SKU section, as after an edit of SKUs (a switch, a sheet, a
// batch, "more"); /0 the whole component with the 30 value fields of its two
// dimension cards, as after a structural edit; /2 the table made anew, as when
// the width comes back over 720 from the cards, and each later turn that frees
// the cards and makes the rest of its rows; /3 the cards made anew, as when
// the width drops under 720 from the table, and each later turn that makes
// the other cards and frees the table's rows. Goal: within 16 ms by the wall
// clock, the worst.
#include "page_parts/shop/editing/ui/shop_spec_matrix.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QLayout>

namespace {

constexpr int kSkus = 200;

void BM_MatrixLaidOut(benchmark::State& state) {
    zk::ShopLocalNumbers numbers;
    QList<zk::ShopSpecDim> specs;
    QList<zk::ShopSkuRef> skus{std::make_shared<zk::ShopSku>()};
    zk::ShopSpecMatrixArgs a;
    a.data.specs = &specs;
    a.data.skus = &skus;
    a.data.numbers = &numbers;
    a.data.cur = "MYR";
    a.data.lang = "en";
    a.data.stock = true;
    a.data.stockText = [](const zk::ShopSku&) { return std::optional<QString>(QStringLiteral("12 left")); };
    zk::ShopSpecMatrix matrix(std::move(a));
    matrix.resize(900, 1200);
    matrix.show();
    zk::ShopSpecMatrixModel& model = matrix.model();
    for (int d = 0; d < 2; ++d) {
        model.addDim();
        for (int v = 0; v < (d == 0 ? 10 : 20); ++v)
            model.addValue(d, zk::ShopLabels({{QStringLiteral("en"), QStringLiteral("V") + QString::number(v)}}));
    }
    for (int i = 0; i < 3; ++i) model.showMore();
    for (int i = 0; i < skus.size(); ++i) skus[i]->price = QString::number(990 + i);
    if (model.pageCount() != kSkus || !matrix.tableShown()) {
        state.SkipWithError("not 200 rows in a table");
        return;
    }
    // The tables and cards the edits above replaced go, as the next turn would free them
    // (unfreed, their posted polish requests would land in the first frame below).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const bool skusOnly = state.range(0) == 1;
    const bool anew = state.range(0) == 2;
    const bool cards = state.range(0) == 3;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        if (anew) {
            // The cards below 720 points, untimed: the frame is the table coming back.
            state.PauseTiming();
            matrix.resize(600, 1200);
            // All 200 cards: the later turns that make them.
            for (int turn = 0; turn < 2 * kSkus && matrix.skuCardsMade() < kSkus; ++turn) QCoreApplication::sendPostedEvents();
            // Twice: the cards are shown by a queued call, and what showing them posts
            // (their first updates and layout requests) is for the turn after; left
            // queued, it would land in the timed frame below.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (matrix.tableShown() || matrix.skuCardsMade() != kSkus) {
                state.SkipWithError("no 200 cards below 720 points");
                break;
            }
            state.ResumeTiming();
        }
        if (cards) {
            // The whole table at 900 points, untimed: the frame is the cards coming.
            state.PauseTiming();
            matrix.resize(900, 1200);
            // Its later turns and what they post, then what the last one left queued.
            for (int turn = 0; turn < 2 * kSkus && matrix.skuRowsMade() < kSkus; ++turn) QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!matrix.tableShown() || matrix.skuRowsMade() != kSkus) {
                state.SkipWithError("no whole table at 900 points");
                break;
            }
            state.ResumeTiming();
        }
        frames.begin();
        if (anew)
            matrix.resize(900, 1200);
        else if (cards)
            matrix.resize(600, 1200);
        else if (skusOnly)
            matrix.refreshSkus();
        else
            matrix.refresh();
        matrix.layout()->activate();
        // What the event loop would do before the next frame: polish and layout requests
        // of the new widgets (without it the queue grows over the iterations and every
        // deletion scans it).
        QCoreApplication::sendPostedEvents();
        frames.end();
        // The table's later turns, each a frame: what the last one freed, the next rows
        // made and laid out, until all 200 are.
        for (int turn = 0; anew && turn < kSkus && (turn == 0 || matrix.skuRowsMade() < kSkus); ++turn) {
            frames.begin();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents();
            matrix.layout()->activate();
            frames.end();
        }
        if (anew && matrix.skuRowsMade() != kSkus) {
            state.SkipWithError("not 200 rows in the later turns");
            break;
        }
        // The cards' later turns, each a frame: the next cards made and laid out, the
        // table's rows freed, until all 200 cards are and nothing is left to free.
        for (int turn = 0; cards && turn < kSkus && (turn == 0 || matrix.skuCardsMade() < kSkus || matrix.skuPartsToFree() > 0);
             ++turn) {
            frames.begin();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents();
            matrix.layout()->activate();
            frames.end();
        }
        if (cards && (matrix.tableShown() || matrix.skuCardsMade() != kSkus)) {
            state.SkipWithError("not 200 cards in the later turns");
            break;
        }
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MatrixLaidOut)->Apply(zk::bench::worstOfRepetitions)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: the SKU matrix with 200 SKUs shown laid out within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const std::pair<const char*, const char*> rows[] = {{"BM_MatrixLaidOut/1", "200 SKU rows laid out"},
                                                            {"BM_MatrixLaidOut/0", "with the dimension cards"},
                                                            {"BM_MatrixLaidOut/2", "the table made anew"},
                                                            {"BM_MatrixLaidOut/3", "the cards made anew"}};
        for (const auto& [name, label] : rows) reporter.frames(label, name, 16);
    });
}
