// The store's refund list (the real ShopRefundListController and
// ShopRefundListView with the real tiles at 480 points wide, scrolled to its
// end) with 100, 1,000 and 5,000 refunds shown: scrolled to its end again,
// one more page of 50 answered to the "more" that asks, appended, laid out
// and a frame of the list painted through the window's backing store. Each repetition builds the list once and appends
// four pages in turn. Goals: at 5,000 within 2x of the same at 100 (the
// anchor), and each append with its frame within 16 ms by the wall clock.
#include "features/shop/refund/shop_refund_list_controller.h"
#include "features/shop/refund/ui/shop_refund_list_view.h"

#include "core/json.h"
#include "ratio_reporter.h"
#include "widgets/ui/app_row_column.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

constexpr int kPage = 50;
constexpr int kAppends = 4;

zk::ShopRefundPage pageOf(int from, int count) {
    zk::Json items = zk::Json::array();
    for (int i = from; i < from + count; ++i)
        items.push_back(zk::Json{{"refundid", std::to_string(700000 + i)},
                                 {"merchantid", "5"},
                                 {"kind", i % 4 + 1},
                                 {"reason", i % 9 + 1},
                                 {"state", i % 2 ? 10 : 20},
                                 {"amount", std::to_string(1990 + i)},
                                 {"currency", "MYR"},
                                 {"deadline_ms", 1767000000000LL}});
    return zk::ShopRefundPage::fromJson(zk::Json{{"items", items}, {"cursor", std::to_string(from + count)}});
}

QCoro::Task<zk::ShopRefundPage> answer(zk::ShopRefundPage page) {
    co_return page;
}

void BM_PageAppendedWithFrame(benchmark::State& state) {
    const int shown = int(state.range(0));
    zk::ShopRefundListDeps deps;
    deps.mList = [shown](QString, QString cursor, QString) {
        if (cursor.isEmpty()) return answer(pageOf(0, shown));
        return answer(pageOf(cursor.toInt(), kPage));
    };
    zk::ShopRefundListArgs args;
    args.store = true;
    args.merchantId = "5";
    auto list = std::make_unique<zk::ShopRefundListController>(std::move(deps), args);
    auto view = std::make_unique<zk::ShopRefundListView>(*list, zk::ShopRefundPageParts{});
    view->resize(480, 900);
    view->show();
    list->start();  // answered at once
    QScrollArea* scroll = nullptr;
    for (int i = 0; i < 50 && !scroll; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (auto* s : view->findChildren<QScrollArea*>(QStringLiteral("shopmr_list")))
            if (s->isVisibleTo(view.get())) scroll = s;
    }
    auto* rows = scroll ? scroll->widget()->findChild<zk::AppRowColumn*>() : nullptr;
    if (!rows || rows->count() != shown) {
        state.SkipWithError("first page not shown");
        return;
    }
    const auto frame = [&] {
        QCoreApplication::sendPostedEvents();  // what the new tiles posted, as the frame delivers it
        scroll->widget()->layout()->activate();
        view->layout()->activate();
        scroll->viewport()->repaint();
    };
    QScrollBar* bar = scroll->verticalScrollBar();
    // The list scrolled to its end asks for the next page, as a user's scroll does.
    const auto toEnd = [&] { bar->setValue(bar->maximum()); };
    toEnd();
    frame();
    QWidget* firstRow = rows->rowAt(0);
    const qsizetype before = list->state().get().items.size();
    const qint64 measuredBefore = rows->measures();
    qint64 firstMeasures = 0;
    int appended = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the user at the end again
        const zk::bench::FrameTimes::Frame timed(frames);
        toEnd();  // "more", answered at once: appended, its tiles built
        frame();
        if (++appended == 1) firstMeasures = rows->measures() - measuredBefore;
    }
    state.counters["measures/first append"] = double(firstMeasures);
    if (list->state().get().items.size() != before + kPage * appended) state.SkipWithError("pages not appended");
    if (rows->rowAt(0) != firstRow) state.SkipWithError("tiles built again");
    view->hide();
    view.reset();
    list.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_PageAppendedWithFrame)->Apply(zk::bench::worstOfRepetitions)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(kAppends)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf(
        "goals: a page of 50 refunds appended to 5,000 shown, laid out and its frame drawn, within 2x of the "
        "same at 100 (the anchor) and within 16 ms, the worst frame by the wall clock\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.ratio("appended at 5,000 vs 100, frame", "BM_PageAppendedWithFrame/5000",
                       "BM_PageAppendedWithFrame/100", 2.0);
        reporter.ratio("appended at 1,000 vs 100, frame", "BM_PageAppendedWithFrame/1000",
                       "BM_PageAppendedWithFrame/100", 0);
        for (const char* name :
             {"BM_PageAppendedWithFrame/100", "BM_PageAppendedWithFrame/1000", "BM_PageAppendedWithFrame/5000"})
            reporter.frames(name, name, 16);
    });
}
