// The client's share of a coupon choice at checkout: a preview store of 200
// lines with 50 coupons and 50 promotions read into its records and the 50
// pick rows built with their rule texts (goal: under 1 ms), and the pick sheet
// of those rows built, laid out and drawn (goal: within 16 ms by the wall
// clock, the worst).
#include "features/shop/cart/shop_checkout_controller.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/cart/shop_coupon_choice.h"
#include "page_parts/shop/promo/ui/shop_coupon_pick_sheet.h"
#include "widgets/ui/app_form_sheet.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>

#include <cstdio>

namespace {

using zk::Json;

Json money(int minor) { return Json{{"fiat", "MYR"}, {"decimals", 2}, {"amount", std::to_string(minor)}}; }

// One store as the server's preview sends it: every kind of rule among the coupons.
Json preview() {
    Json lines = Json::array();
    for (int l = 0; l < 200; ++l)
        lines.push_back(Json{{"itemid", std::to_string(70000 + l)}, {"productid", std::to_string(900 + l)},
                             {"title", "Single origin beans, medium roast, 500 g"}, {"spec", "Whole bean"}, {"qty", "2"},
                             {"line", money(4590 + l)}, {"alloc_disc", money(50)}, {"alloc_sub", money(l % 3 ? 0 : 10)},
                             {"gift", l % 40 == 0}});
    Json coupons = Json::array();
    for (int c = 0; c < 50; ++c) {
        Json rule = Json::object();
        // The rule shapes alternate: a minimum with a fixed amount off (17 coupons), bps with a
        // minimum and a cap (17), bps alone (16).
        if (c % 3 == 0) rule = Json{{"min", money(5000 + c)}, {"off", money(500)}};
        else if (c % 3 == 1) rule = Json{{"min", money(3000)}, {"bps", 1250}, {"cap", money(2000)}};
        else rule = Json{{"bps", 900}};
        // Every fourth coupon from 0 on (13 of 50) is unusable and gives a reason; the others send
        // an empty one. Only c == 1 is selected, a usable coupon whose id, 9000 + 1, is the "9001"
        // BM_PickSheetLayout hands to its list, so the two change together.
        coupons.push_back(Json{{"couponid", std::to_string(9000 + c)}, {"promoid", std::to_string(300 + c)},
                               {"name", "Store coupon " + std::to_string(c)}, {"rule", rule},
                               {"expire_ms", 1'767'225'600'000LL + c}, {"usable", c % 4 != 0},
                               {"reason", c % 4 == 0 ? "min_spend" : ""}, {"selected", c == 1}});
    }
    Json promos = Json::array();
    for (int p = 0; p < 50; ++p)
        promos.push_back(Json{{"kind", 1 + p % 5}, {"payer", p % 7 == 0 ? 2 : 1}, {"name", "Promotion " + std::to_string(p)},
                              {"amount", money(100 + p)}, {"couponid", ""}, {"ref", std::to_string(p)}});
    // The store's sums are fixed figures, 900000 - 12000 = 888000, repeated in totals below;
    // changing the lines above does not move them.
    Json store{{"merchantid", "1024"}, {"locationid", "0"}, {"store", Json{{"name", "Kopi Corner"}}}, {"lines", lines},
               {"delivery_opts", Json::array({1, 2, 4})}, {"delivery", 4}, {"method", 1}, {"pmid", "1"},
               {"goods", money(900000)}, {"discount", money(12000)}, {"payable", money(888000)},
               {"coupons", coupons}, {"promos", promos}};
    return Json{{"stores", Json::array({store})}, {"totals", Json::array({money(888000)})}, {"sign", "s"}};
}

// Built on the first call and kept for the whole run, so both benchmarks read the same document.
const Json& reply() {
    static const Json json = preview();
    return json;
}

QList<zk::ShopCouponPickRow> rowsOf(const Json& json) {
    const zk::ShopCheckoutPreview p = zk::ShopCheckoutPreview::fromJson(json);
    // s points into p, so p has to stay alive while it is used; first() needs at least one store,
    // and preview() sends exactly one.
    const zk::ShopCheckoutStore& s = p.stores.first();
    // The rows do not use the promotions, but reading them belongs to the measured work, so the
    // result is kept from being optimized away.
    benchmark::DoNotOptimize(zk::ShopCkPromo::listOf(s.promos));
    return zk::shopCheckoutCouponRows(zk::ShopCkCoupon::listOf(s.coupons));
}

void BM_ReadPreviewAndPickRows(benchmark::State& state) {
    for (auto _ : state) {
        QList<zk::ShopCouponPickRow> rows = rowsOf(reply());
        benchmark::DoNotOptimize(rows);
    }
    // Plain labels in the report, not counted from the reply: they follow the loop bounds in
    // preview() by hand.
    state.counters["lines"] = 200;
    state.counters["coupons"] = 50;
    state.counters["promos"] = 50;
}
BENCHMARK(BM_ReadPreviewAndPickRows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PickSheetLayout(benchmark::State& state) {
    // Read before the loop, so the frames hold the sheet's work without the parsing.
    const QList<zk::ShopCouponPickRow> rows = rowsOf(reply());
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        // Declared first and therefore destroyed last: the sheet and the image are torn down
        // within its lifetime.
        const zk::bench::FrameTimes::Frame timed(frames);
        auto* list = new zk::ShopCouponPickList(QStringLiteral("9001"), QStringLiteral("shop_coupon_pick_1024:0_"),
                                                QStringLiteral("No coupon"), rows);
        zk::AppFormSheetArgs args;
        args.title = QStringLiteral("Store coupon");
        args.children = {list};
        zk::AppFormSheet sheet(std::move(args));
        sheet.resize(420, 720);  // four fifths of a 900-point window
        sheet.show();
        // Delivers what building and showing the sheet posted, such as layout requests, before it
        // is drawn.
        QCoreApplication::sendPostedEvents();
        QImage image(sheet.size(), QImage::Format_ARGB32_Premultiplied);
        // Draws the sheet and its children into the image at once, without waiting for a paint
        // event from the window system.
        sheet.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    // 50 + 2 = 52, the row count named in main's goal line.
    state.counters["rows"] = double(rows.size() + 2);
}
BENCHMARK(BM_PickSheetLayout)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Qt needs the application object before the first widget, and BM_PickSheetLayout makes
    // widgets.
    QApplication app(argc, argv);
    std::printf("goals: a 200-line preview store read and its 50 pick rows built under 1 ms;\n"
                "       the 52-row pick sheet built, laid out and drawn within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto report = [&reporter](const char* name, double goal, const char* unit, double scale) {
            const auto it = reporter.cpu().find(name);
            // A benchmark without a recorded time prints no line, neither met nor missed.
            if (it == reporter.cpu().end()) return;
            const double v = it->second * scale;
            // The verdict uses the unrounded value: 0.9996 prints as 1.000 and is still met, while
            // exactly 1 is missed.
            std::printf("  %-36s %8.3f %s (goal < %.0f %s)  %s\n", name, v, unit, goal, unit, v < goal ? "met" : "MISSED");
        };
        // The benchmark reports in microseconds, so 1e-3 turns 640 into 0.640 ms; a change of its
        // Unit needs a new scale here.
        report("BM_ReadPreviewAndPickRows", 1, "ms", 1e-3);
        reporter.frames("BM_PickSheetLayout", "BM_PickSheetLayout", 16);
    });
}
