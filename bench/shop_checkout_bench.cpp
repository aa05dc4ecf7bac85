// The checkout page of 20 stores, two lines each, with coupons, promotions and
// points: the whole view built from a fresh preview, laid out and one frame
// drawn. Goal: within 16 ms by the wall clock, the worst of all repetitions.
#include "features/shop/cart/shop_checkout_controller.h"
#include "features/shop/cart/ui/shop_checkout_view.h"
#include "services/shop/cart/shop_cart_api.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>

namespace {

zk::Json preview(int stores) {
    using zk::Json;
    Json list = Json::array();
    for (int s = 0; s < stores; ++s) {
        const std::string m = std::to_string(1000 + s);
        // One amount serves the lines, the goods, a payment price and the payable sum, so the
        // figures fill the page without adding up. Store 3 shows 4593 in each of them.
        const Json money = Json{{"fiat", "MYR"}, {"amount", std::to_string(4590 + s)}};
        Json lines = Json::array();
        // The item id counts two lines a store: store 3 has 70006 and 70007. More lines would need
        // a larger factor than 2, or ids would repeat between stores.
        for (int l = 0; l < 2; ++l)
            lines.push_back(Json{{"itemid", std::to_string(70000 + s * 2 + l)}, {"productid", std::to_string(900 + l)},
                                 {"title", "Single origin beans, medium roast, 500 g"}, {"spec", "Whole bean"},
                                 {"qty", "2"}, {"line", money}});
        // The chosen method 3 with pmid 31 is the second of the pay options below, so the
        // selection is one the store offers.
        list.push_back(Json{
            {"merchantid", m}, {"locationid", "0"}, {"store", Json{{"name", "Kopi Corner " + m}}}, {"lines", lines},
            {"delivery_opts", Json::array({1, 2, 4})}, {"delivery", 2}, {"method", 3}, {"pmid", "31"},
            {"local", Json{{"distance_m", 2400}, {"in_range", true}}},
            {"pay_options", Json::array({Json{{"method", 1}, {"pmid", "1"}, {"available", true}, {"price", money}},
                                         Json{{"method", 3}, {"pmid", "31"}, {"available", true},
                                              {"price", Json{{"network", "1"}, {"token", "31"}, {"symbol", "USDT"},
                                                             {"decimals", 6}, {"amount", "18000000"}}}}})},
            {"goods", money}, {"ship", Json{{"fiat", "MYR"}, {"amount", "300"}}}, {"discount", Json{{"fiat", "MYR"}, {"amount", "500"}}},
            {"payable", money},
            {"points_offset", Json{{"allow", true}, {"bps", 5000}, {"max", Json{{"asset", "PTS"}, {"amount", "880"}}}}},
            {"coupons", Json::array({Json{{"couponid", "7001"}, {"name", "5 off"}, {"usable", true}, {"selected", true}}})},
            {"promos", Json::array({Json{{"kind", 1}, {"name", "5 off"}, {"amount", Json{{"fiat", "MYR"}, {"amount", "500"}}}}})}});
    }
    return Json{{"stores", list}, {"totals", Json::array()}, {"sign", "s"}};
}

// The api's callback holds this and the controller is given the api's address, so a Page has to
// stay where it was built. The controller is declared last and therefore destroyed first, while
// the api and the reply still exist.
struct Page {
    zk::Json reply = preview(20);
    // Path and body are ignored: every call gets a copy of the same 20-store reply.
    zk::ShopCartApi api{[this](QString, zk::Json, bool) -> QCoro::Task<zk::Result> {
        co_return zk::Result::fromMap(zk::Json{{"state", 1}, {"key", "system.success"}, {"value", reply}});
    }};
    std::unique_ptr<zk::ShopCheckoutController> controller;

    Page() {
        zk::ShopCheckoutDeps deps;
        deps.api = &api;
        deps.accountSn = [] { return QStringLiteral("100"); };
        zk::ShopCheckoutArgs args;
        // One item is enough to ask with, since the reply does not depend on it.
        args.items = {QStringLiteral("70000")};
        controller = std::make_unique<zk::ShopCheckoutController>(std::move(deps), args);
        // The loop below turns the event loop until the preview is there. It has no time limit, so
        // the reply has to be one the controller accepts.
        controller->onInit();
        while (!controller->preview()) QCoreApplication::processEvents();
    }
};

void BM_Layout20Stores(benchmark::State& state) {
    // Built outside the loop, so loading the preview is not timed; each pass makes only a new view
    // from it.
    Page page;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        // Declared first in the pass and so destroyed last: the time taken to destroy the image
        // and the view counts towards the frame too.
        const zk::bench::FrameTimes::Frame timed(frames);
        zk::ShopCheckoutView view(*page.controller, {});
        view.resize(420, 900);
        view.show();
        // Delivers the layout work that show() posted, so that it is done before the drawing and
        // within the timed frame.
        QCoreApplication::sendPostedEvents();
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    // Written out by hand; it has to change together with the 20 in Page.
    state.counters["stores"] = 20;
}
BENCHMARK(BM_Layout20Stores)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: a 20-store checkout built, laid out and drawn within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // The second name has to match the registered function's, as the result is looked up by
        // it.
        reporter.frames("checkout of 20 stores, built + drawn", "BM_Layout20Stores", 16);
    });
}
