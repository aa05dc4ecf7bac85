// A buyer search page of 1,000 products: the reply's text parsed and read into
// cards (the lenient readers, prices, covers, stores, buy rules) through the
// browse client, as a page of results arrives. Goal: within 16 ms by the wall clock, the worst page.
#include "core/json.h"
#include "core/uncaught_error.h"
#include "ratio_reporter.h"
#include "services/shop/browse/shop_browse_api.h"

#include <QCoreApplication>

namespace {

QByteArray pageText(int n) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < n; ++i) {
        const std::string id = std::to_string(1001000 + i);
        items.push_back(zk::Json{{"merchantid", std::to_string(1001 + i % 8)},
                                 {"productid", id},
                                 {"locationid", "1"},
                                 {"title", "Premium Arabica beans " + id},
                                 {"spec_n", 1 + i % 3},
                                 {"cover", {{"k", "shop/p/1001/" + id + "/0.jpg"}, {"t", 1}}},
                                 {"price", {{"from", std::to_string(1290 + i)}, {"to", std::to_string(2590 + i)}, {"currency", "MYR"},
                                            {"list", "3000"}, {"unit", "piece"}}},
                                 {"sale", "on"},
                                 {"store", {{"name", "Kopi Kampung"}}},
                                 {"distance", {{"m", 1200 + i}, {"approx", false}}},
                                 {"sales", i % 7 ? std::to_string(i * 13) : std::string("10000+")},
                                 {"buy", {{"mode", 1}, {"skuid", id + "1"}, {"qty", {{"scale", 0}, {"min", "1"}, {"step", "1"}}}}}});
    }
    const zk::Json reply{{"state", 1}, {"key", "system.success"}, {"value", {{"items", items}, {"next", "o1000"}}}};
    return QByteArray::fromStdString(reply.dump());
}

QCoro::Task<> readPage(zk::ShopBrowseApi* api, qsizetype* count) {
    auto searching = api->searchProducts(zk::ShopProductQuery());
    const zk::ShopPage<zk::ShopProductItem> page = co_await searching;
    *count = page.items.size();
}

void BM_SearchPage(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray text = pageText(n);
    zk::ShopBrowseApi api([&text](QString, zk::Json) -> QCoro::Task<zk::Result> {
        co_return zk::Result::fromMap(zk::parseJsonOrThrow(text));
    });
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        const zk::bench::FrameTimes::Frame timed(frames);
        qsizetype count = 0;
        zk::runDetached(readPage(&api, &count), QStringLiteral("bench"));  // answered at once
        if (count != n) {
            state.SkipWithError("page not read");
            break;
        }
    }
}
// The reference: the same text parsed, nothing read.
void BM_ParseOnly(benchmark::State& state) {
    const QByteArray text = pageText(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(zk::parseJsonOrThrow(text));
}
BENCHMARK(BM_ParseOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK(BM_SearchPage)->Apply(zk::bench::worstOfRepetitions)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::printf("goal: a 1,000-product search page read within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("search page of 1,000, read", "BM_SearchPage/1000", 16);
        const auto parse = reporter.cpu().find("BM_ParseOnly/1000");
        if (parse != reporter.cpu().end()) std::printf("  %-36s %6.2f ms\n", "of which the text's parse alone", parse->second);
    });
}
