// The store's product list with 19 pages of 50 products shown: the 20th page
// answered to "more", appended and the list laid out again at 480 points wide.
// Goal: within 16 ms.
#include "features/shop_editing/shop_product_list_controller.h"
#include "features/shop_editing/ui/shop_product_list_view.h"

#include "core/json.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

#include <memory>

namespace {

constexpr int kPage = 50;
constexpr int kShown = 19 * kPage;

zk::ShopProductPage pageOf(int from, int count, bool more) {
    zk::Json items = zk::Json::array();
    for (int i = from; i < from + count; ++i) {
        const std::string id = std::to_string(800000 + i);
        items.push_back(zk::Json{{"productid", id}, {"title", "Kopi beans 500 g no. " + std::to_string(i)}, {"version", "1"},
                                 {"price_min", "1990"}, {"price_max", "2490"}, {"currency", "MYR"}, {"state", i % 3 ? 1 : 0},
                                 {"audit", i % 7 == 0 ? 1 : 0}, {"stock", {{"out", i % 5 == 0 ? 1 : 0}, {"low", 0}, {"skus", 2}}}});
    }
    return zk::ShopProductPage::fromJson(zk::Json{{"items", items}, {"next", more ? "c" + std::to_string(from + count) : ""},
                                                  {"counts", {{"on", kShown + kPage}}}});
}

QCoro::Task<zk::ShopProductPage> answer(zk::ShopProductPage page) { co_return page; }

void BM_TwentiethPageAppendedAndLaidOut(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        zk::ShopProductListDeps deps;
        deps.list = [](QString, QString, zk::ShopProductListArgs args) {
            return answer(args.after.isEmpty() ? pageOf(0, kShown, true) : pageOf(kShown, kPage, false));
        };
        zk::ShopManage store;
        store.merchantid = "7";
        store.state = 1;
        store.my.rel = 1;
        auto listPtr = std::make_unique<zk::ShopProductListController>(std::move(deps), store, "on");
        zk::ShopProductListController& list = *listPtr;
        auto viewPtr = std::make_unique<zk::ShopProductListView>(list, zk::ShopProductListViewParts{});
        zk::ShopProductListView& view = *viewPtr;
        view.resize(480, 900);
        view.show();
        // The shown pages settle first: their posted layout, polish and move events are delivered
        // until the column keeps its height (rows shrink once polished, which takes a few rounds).
        auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("shop_product_list"));
        int lastHeight = -1;
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (!scroll) scroll = view.findChild<QScrollArea*>(QStringLiteral("shop_product_list"));
            if (scroll) scroll->widget()->layout()->activate();
            const int h = scroll ? scroll->widget()->height() : -1;
            if (i >= 3 && h == lastHeight) break;
            lastHeight = h;
        }
        if (list.state().get().page->items.size() != kShown) state.SkipWithError("first pages not shown");
        QWidget* firstRow = view.findChild<QWidget*>(QStringLiteral("shop_product_row_800000"));
        state.ResumeTiming();
        list.more();  // answered at once: appended, rows drawn
        if (auto* now = view.findChild<QScrollArea*>(QStringLiteral("shop_product_list")))
            now->widget()->layout()->activate();
        view.layout()->activate();
        QCoreApplication::sendPostedEvents();  // what the new rows posted, as the frame delivers it
        state.PauseTiming();
        if (list.state().get().page->items.size() != kShown + kPage) state.SkipWithError("page not appended");
        if (view.findChild<QWidget*>(QStringLiteral("shop_product_row_800000")) != firstRow) state.SkipWithError("rows drawn again");
        view.hide();
        viewPtr.reset();  // taking 1,000 rows down is not part of the append
        listPtr.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TwentiethPageAppendedAndLaidOut)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: the 20th page of 50 products appended and laid out within 16 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto it = reporter.cpu().find("BM_TwentiethPageAppendedAndLaidOut");
        if (it != reporter.cpu().end())
            std::printf("  %-36s %6.2f ms (goal <= 16 ms)  %s\n", "20th page appended and laid out", it->second,
                        it->second <= 16 ? "met" : "MISSED");
    });
}
