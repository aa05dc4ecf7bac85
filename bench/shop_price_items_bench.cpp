// A price list of 1,000 SKU rows read in pages of 100 on its items page: each
// page's reply read into rows, appended, the list laid out again at 480 points
// wide and the rows in view painted; the first page into the empty page and
// the tenth with 900 rows shown. Goal: every page within 16 ms by the wall clock.
#include "features/shop/price/shop_price_items_controller.h"
#include "features/shop/price/ui/shop_price_items_list.h"
#include "features/shop/price/ui/shop_price_items_view.h"

#include "core/json.h"
#include "ratio_reporter.h"
#include "repositories/shop/common/shop_price_repository.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>

namespace {

constexpr int kPage = 100;
constexpr int kRows = 1000;

// One page of the reply as the server sends it.
zk::Json replyOf(int page) {
    zk::Json items = zk::Json::array();
    for (int i = page * kPage; i < (page + 1) * kPage; ++i) {
        zk::Json row{{"skuid", std::to_string(700000 + i)},
                     {"productid", std::to_string(900000 + i / 3)},
                     {"title", "Kopi beans 500 g no. " + std::to_string(i / 3)},
                     {"spec_label", i % 3 == 0 ? "Light roast" : i % 3 == 1 ? "Medium roast" : "Dark roast"},
                     {"base", std::to_string(1990 + i)},
                     {"follow", std::to_string(1890 + i)},
                     {"price", i % 4 == 0 ? zk::Json(std::to_string(1790 + i)) : zk::Json(nullptr)},
                     {"points", i % 10 == 0 ? zk::Json("300") : zk::Json(nullptr)}};
        items.push_back(std::move(row));
    }
    const bool more = (page + 1) * kPage < kRows;
    std::string next;
    if (more) next = std::string(1, 'o') + std::to_string((page + 1) * kPage);
    return zk::Json{{"items", items}, {"next", next}};
}

QCoro::Task<zk::ShopPriceItemPage> answer(const zk::Json* reply) { co_return zk::ShopPriceApi::itemPageOf(*reply); }

struct Page {
    std::unique_ptr<zk::ShopPriceItemsController> list;
    std::unique_ptr<zk::ShopPriceListItemsView> view;
};

// The items page over replies, showing the first pages (none: nothing asked yet).
Page open(const std::vector<zk::Json>& replies, int shownPages) {
    zk::ShopPriceItemsDeps deps;
    deps.items = [&replies](QString, QString, QString after) {
        const int page = after.isEmpty() ? 0 : after.mid(1).toInt() / kPage;
        return answer(&replies.at(size_t(page)));
    };
    zk::ShopManage store;
    store.merchantid = "1001";
    store.currency = "MYR";
    store.state = 1;
    store.my.rel = 1;
    zk::ShopPriceList list;
    list.plid = "31";
    list.name = "Mid Valley";
    Page p;
    p.list = std::make_unique<zk::ShopPriceItemsController>(std::move(deps), store, list, QString());
    p.view = std::make_unique<zk::ShopPriceListItemsView>(*p.list);  // starts the first page
    for (int i = 1; i < shownPages; ++i) p.list->more();
    p.view->resize(480, 900);
    p.view->show();
    // The shown pages settle first: their posted layout and show events are delivered.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    if (zk::ShopPriceItemsList* list = p.view->list()) list->doItemsLayout();
    return p;
}

// The frame after a page: the list lays its rows out (it would on its delayed-layout timer) and
// paints the rows in view; what the footer posted is delivered.
void settle(Page& p) {
    p.view->layout()->activate();
    if (zk::ShopPriceItemsList* list = p.view->list()) {
        list->doItemsLayout();
        list->viewport()->repaint();
    }
    QCoreApplication::sendPostedEvents();
}

void BM_TenthPageReadAppendedAndLaidOut(benchmark::State& state) {
    std::vector<zk::Json> replies;
    for (int i = 0; i < kRows / kPage; ++i) replies.push_back(replyOf(i));
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        Page p = open(replies, 9);
        if (p.list->state().get().rows.size() != 9 * kPage) state.SkipWithError("first pages not shown");
        const zk::ShopPriceItemsList* list = p.view->list();
        state.ResumeTiming();
        frames.begin();
        p.list->more();  // answered at once: read, appended, rows drawn
        settle(p);
        frames.end();
        state.PauseTiming();
        if (p.list->state().get().rows.size() != kRows) state.SkipWithError("page not appended");
        if (p.view->list() != list || p.view->list()->rowRect(QStringLiteral("700999")).isEmpty())
            state.SkipWithError("rows drawn again or not laid out");
        p.view->hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TenthPageReadAppendedAndLaidOut)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FirstPageReadAndLaidOut(benchmark::State& state) {
    std::vector<zk::Json> replies;
    for (int i = 0; i < kRows / kPage; ++i) replies.push_back(replyOf(i));
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.begin();
        Page p = open(replies, 1);  // the view asks at once; the answer is drawn as it comes
        settle(p);
        frames.end();
        state.PauseTiming();
        if (p.list->state().get().rows.size() != kPage) state.SkipWithError("page not shown");
        p.view->hide();
        p.view.reset();
        p.list.reset();
        // What the event loop deletes between frames: the busy widget each page leaves for later
        // would otherwise pile up, five widgets a frame, and slow every later frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPageReadAndLaidOut)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: 1,000 price-list rows read in pages of 100, each page appended and laid out within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        for (const char* name : {"BM_FirstPageReadAndLaidOut", "BM_TenthPageReadAppendedAndLaidOut"})
            reporter.frames(name + 3, name, 16);
    });
}
