// One tap on a pick of a large product: 12 option groups of 20 options,
// 4 combo groups of 6 items with options of their own, 3 inputs and 50 SKUs
// over two dimensions. A tap re-picks a dimension value, resolves the SKU, fills
// the defaults of the groups that apply, checks the pick, builds what it sends
// and the request's key. Goal: under 1 ms.
#include "core/json.h"
#include "models/shop/cart/shop_cart_add.h"
#include "ratio_reporter.h"
#include "services/shop/cart/shop_pick_rules.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Ids start at group * 100, so the groups' options stay apart while n is at most 100: group 12
// gives 1200 to 1219. Option 0 is the default and available; in a list of 20, options 6 and 13 are
// unavailable, in a list of 4 none is.
zk::Json options(int group, int n) {
    zk::Json out = zk::Json::array();
    for (int i = 0; i < n; ++i)
        out.push_back(zk::Json{{"optid", std::to_string(group * 100 + i)}, {"name", "Option " + std::to_string(i)},
                               {"add_price", std::to_string(50 * i)}, {"dflt", i == 0}, {"available", i % 7 != 6}});
    return out;
}

// Goes through fromJson so that the rules run on a detail parsed from JSON. Id ranges must not
// meet: SKUs start at 7000 and combo items at 8000, and option groups are 1 to 12 outside the
// combos, 90 to 93 inside.
zk::ShopProductDetail bigProduct() {
    zk::Json sizes = zk::Json::array(), colours = zk::Json::array();
    for (int i = 0; i < 5; ++i) sizes.push_back(zk::Json{{"valid", "s" + std::to_string(i)}});
    for (int i = 0; i < 10; ++i) colours.push_back(zk::Json{{"valid", "c" + std::to_string(i)}});
    // The id packs both values, which holds for at most 10 colours: s3 with c4 is 7034 at 1300. A
    // SKU is out of stock when s + c is a multiple of 4, so for s0 at c0, c4 and c8.
    zk::Json skus = zk::Json::array();
    for (int s = 0; s < 5; ++s)
        for (int c = 0; c < 10; ++c)
            skus.push_back(zk::Json{{"skuid", std::to_string(7000 + s * 10 + c)},
                                    {"spec", {{"1", "s" + std::to_string(s)}, {"2", "c" + std::to_string(c)}}},
                                    {"price", {{"unit_price", std::to_string(1000 + s * 100)}}},
                                    {"stock", {{"in_stock", (s + c) % 4 != 0}}}});
    zk::Json groups = zk::Json::array();
    for (int g = 0; g < 12; ++g)
        groups.push_back(zk::Json{{"ogid", std::to_string(g + 1)}, {"pick", g % 2 ? 2 : 1}, {"min_n", g % 3 ? 0 : 1},
                                  {"max_n", 4}, {"unit_max", 2}, {"options", options(g + 1, 20)}});
    zk::Json combos = zk::Json::array();
    // The six items of a combo group carry the same option group and option ids, so an option id
    // alone does not tell which item it belongs to.
    for (int cg = 0; cg < 4; ++cg) {
        zk::Json items = zk::Json::array();
        for (int i = 0; i < 6; ++i)
            items.push_back(zk::Json{{"skuid", std::to_string(8000 + cg * 10 + i)}, {"title", "Side " + std::to_string(i)},
                                     {"dflt", i == 0}, {"with_opts", true},
                                     {"optgroups", zk::Json::array({zk::Json{{"ogid", "9" + std::to_string(cg)},
                                                                             {"min_n", 1}, {"options", options(90 + cg, 4)}}})}});
        combos.push_back(zk::Json{{"cgid", std::to_string(cg + 1)}, {"min_n", 1}, {"max_n", 2}, {"repeat", cg % 2 == 0},
                                  {"items", items}});
    }
    const zk::Json inputs = zk::Json::array({zk::Json{{"inid", "1"}, {"type", "text"}, {"max_len", 20}},
                                             zk::Json{{"inid", "2"}, {"type", "number"}, {"min", "1"}, {"max", "99"}},
                                             zk::Json{{"inid", "3"}, {"type", "date"}, {"days_min", 1}, {"days_max", 30}}});
    return zk::ShopProductDetail::fromJson(zk::Json{
        {"specs", zk::Json::array({zk::Json{{"dimid", "1"}, {"values", sizes}}, zk::Json{{"dimid", "2"}, {"values", colours}}})},
        {"skus", skus},
        {"optgroups", groups},
        {"combo", {{"groups", combos}}},
        {"inputs", inputs}});
}

void BM_PickTap(benchmark::State& state) {
    const zk::ShopProductDetail detail = bigProduct();
    // Has to name the SKU given to shopPickInitial below: s0 and c1 make 7001.
    zk::ShopSpecPick spec{{"1", "s0"}, {"2", "c1"}};
    zk::ShopPickState pick = zk::shopPickInitial(detail, QStringLiteral("7001"));
    pick.inputs.insert(QStringLiteral("1"), QStringLiteral("For Aminah 🎂"));
    pick.inputs.insert(QStringLiteral("2"), QStringLiteral("12"));
    // Counted from the current date because the input takes 1 to 30 days; a fixed date would drop
    // out of that range as time passes.
    pick.inputs.insert(QStringLiteral("3"), QDate::currentDate().addDays(3).toString(Qt::ISODate));
    const QDate today = QDate::currentDate();
    int n = 0;
    for (auto _ : state) {
        ++n;
        // The returned pick is the next tap's starting point. The colour asked for runs c1, c2 up
        // to c9, then c0, so successive taps ask for another value, except the first, which asks
        // for the c1 already picked.
        spec = zk::shopSpecPick(detail, spec, QStringLiteral("2"), QStringLiteral("c") + QString::number(n % 10));
        // "0" is the id of no SKU built above; it lets the remaining steps run when the pick
        // resolves to none.
        const QString skuid = zk::shopPickSkuId(detail, spec).value_or(QStringLiteral("0"));
        // Comes before the check and the JSON, which both read pick. As pick outlives the loop,
        // later taps start from one already filled.
        zk::shopPickFillDefaults(detail, skuid, pick);
        const zk::ShopPickErrors errors = zk::shopPickErrors(detail, skuid, pick, today);
        zk::ShopCartAddReq req;
        req.merchantid = QStringLiteral("1001");
        req.productid = QStringLiteral("1001001");
        req.skuid = skuid;
        req.qty = QStringLiteral("2");
        req.picks = zk::shopPicksJson(detail, skuid, pick);
        // Nothing else reads the errors or the key, so without these calls the compiler could drop
        // work that is to be timed.
        benchmark::DoNotOptimize(errors);
        benchmark::DoNotOptimize(req.key());
    }
}
// main relies on microseconds: it divides by 1000 to print milliseconds and compares with 1000.
// Another unit here needs both changed.
BENCHMARK(BM_PickTap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: one tap of a large pick within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        // There is no entry when a filter on the command line leaves the benchmark out; the goal
        // line is then not printed.
        const auto run = reporter.cpu().find("BM_PickTap");
        if (run != reporter.cpu().end())
            std::printf("  %-36s %6.3f ms (goal <= 1 ms)  %s\n", "12x20 options, 4 combos, 50 SKUs", run->second / 1000.0,
                        run->second <= 1000 ? "met" : "MISSED");
    });
}
