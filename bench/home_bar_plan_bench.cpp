// The home bar's plan over a catalogue of 50 categories of 20 services each:
// HomeBarService::planFor for the signed-in account's 11-cell bar held fresh
// in memory, with every cell's service in the last category (the longest walk
// of the catalogue per cell), and the same with no catalogue registered (the
// bar's own copies of its services). The bar is drawn again on every route
// change, so one plan should stay far below a frame: at most 1 ms of CPU.
#include "core/cache/resident_cache.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "services/home/apps/apps_service.h"
#include "services/home/bar/home_bar_service.h"
#include "await.h"
#include "ratio_reporter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace zk;

const char* const kRoutes[] = {"/main/system", "/main/device_info", "/main/settings", "/feedback", "/support",
                               "/main/notice", "/home/dashboard",   "/home/my",       "/home/services"};

// 50 categories of 20 services; the bar's 11 ids are the last category's first 11.
Json catalogue() {
    Json sorts = Json::array();
    for (int c = 0; c < 50; ++c) {
        Json items = Json::array();
        for (int i = 0; i < 20; ++i) {
            const int id = 1000 + c * 20 + i;
            items.push_back(Json{{"id", id}, {"name", "Service " + std::to_string(id)}, {"icon", "apps"},
                                 {"route", kRoutes[id % 9]}, {"minbuild", 0}, {"seq", i}});
        }
        sorts.push_back(Json{{"id", c + 1}, {"name", "Category"}, {"seq", c}, {"fixed", c == 0},
                             {"services", std::move(items)}});
    }
    return sorts;
}

HomeBarConfig bar() {
    Json items = Json::array();
    Json services = Json::array();
    for (int i = 0; i < 11; ++i) {
        const int id = 1000 + 49 * 20 + i;
        items.push_back(id);
        services.push_back(Json{{"id", id}, {"name", "Cell"}, {"icon", "apps"}, {"route", kRoutes[id % 9]},
                                {"minbuild", 0}, {"seq", i}});
    }
    Json map = {{"items", items},  {"max", 11},      {"locked", Json::array()}, {"ver", 1},
                {"source", "user"}, {"center", true}, {"center_pref", -1},      {"services", services}};
    return *HomeBarConfig::fromMap(map);
}

struct World {
    QTemporaryDir dir;
    ResidentCache cache{&Clock::system()};
    std::unique_ptr<AppsService> apps;
    std::unique_ptr<HomeBarService> service;

    explicit World(bool withCatalogue) {
        KvBox::setDirectory(dir.path());
        const auto account = [] { return QStringLiteral("1001"); };
        cache.put(HomeBarService::kZone, HomeBarService::keyOf(account(), 3), bar());
        HomeBarServiceDeps deps;
        deps.clock = &Clock::system();
        deps.account = account;
        deps.cache = &cache;
        if (withCatalogue) {
            const Json v = {{"version", "r1"}, {"sorts", catalogue()}, {"supports", Json::array()}};
            KvBox::open(QStringLiteral("apps")).put(QStringLiteral("1001:catalog:"), Json(v.dump()));
            AppsServiceDeps appsDeps;
            appsDeps.account = account;
            apps = std::make_unique<AppsService>(appsDeps);
            zk::bench::await(apps->init());
            deps.catalog = apps.get();
        }
        service = std::make_unique<HomeBarService>(deps);
    }
    ~World() {
        service.reset();
        apps.reset();
        Registry::instance().clear();
        KvBox::closeAll();
    }
};

void BM_PlanFor(benchmark::State& state) {
    World world(state.range(0) != 0);
    if (world.service->planFor(3).cells.size() != 11) state.SkipWithError("the plan lost cells");
    for (auto _ : state) benchmark::DoNotOptimize(world.service->planFor(3));
}
BENCHMARK(BM_PlanFor)->ArgName("catalogue")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        std::printf("goal: one plan far below a frame, at most 1 ms of CPU\n");
        reporter.limit("the plan, with the catalogue", "BM_PlanFor/catalogue:1", 1.0);
        reporter.limit("the plan, the bar's own copies", "BM_PlanFor/catalogue:0", 1.0);
    });
}
