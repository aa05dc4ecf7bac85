// The product moderation at size: a 500-row list page read from its reply
// text and shown by the list view, the same page reloaded with a tenth of its
// rows changed, and the submission review's comparison of two revisions with
// 200 attributes and 50 description blocks each.
// Goals: the page and the reload within 16 ms by the wall clock (the worst),
// the comparison within 1 ms.
#include "core/json.h"
#include "core/ready_task.h"
#include "features/staff/shop_moderation/shop_product_mod_controller.h"
#include "features/staff/shop_moderation/shop_product_review_rules.h"
#include "features/staff/shop_moderation/ui/shop_product_mod_views.h"
#include "ratio_reporter.h"
#include "widgets/ui/app_lazy_rows.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 500, kAttrs = 200, kBlocks = 50;

// revision: every tenth row's title and ban mark differ between revisions 0 and 1.
std::string pageText(int revision = 0) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < kRows; ++i) {
        const bool changed = revision % 2 == 1 && i % 10 == 0;
        items.push_back(zk::Json{{"merchantid", "1001"}, {"productid", std::to_string(100000 + i)},
                                 {"merchant_name", "Kopi Kampung"},
                                 {"title", (changed ? "Kopi beans (new) " : "Kopi beans ") + std::to_string(i)},
                                 {"state", 2}, {"audit", i % 3 == 0 ? 1 : 0}, {"ban", (i % 7 == 0) != changed ? 1 : 0}, {"hold", 0},
                                 {"official", i % 5 == 0}, {"update_ms", 1'700'000'000'000LL + i},
                                 {"audit_item", zk::Json{{"auditid", std::to_string(i)}, {"source", 1}, {"create_ms", 1}}}});
    }
    return zk::Json{{"items", items}, {"next", ""}}.dump();
}

// Answers every list with the page read from its text, as the transport would.
class PageApi : public zk::ShopProductAdminApi {
public:
    PageApi() : ShopProductAdminApi(nullptr), m_texts{pageText(0), pageText(1)} {}
    QCoro::Task<zk::Result> post(QString, std::optional<zk::Json>, bool, QList<QByteArray>) override {
        // The reply's value parsed into its place, as the transport's decoder does (no copy).
        zk::Json reply = zk::Json::object();
        reply["state"] = 1;
        reply["value"] = zk::Json::parse(m_texts[m_revision % 2]);
        return zk::readyTask(zk::Result::fromMap(std::move(reply)));
    }
    int m_revision = 0;

private:
    std::string m_texts[2];
};

// What a frame delivers: the posted layouts and the rows made near the view.
void settle(QWidget* view) {
    QCoreApplication::sendPostedEvents();
    if (view->layout()) view->layout()->activate();
    if (auto* scroll = view->findChild<QScrollArea*>(QStringLiteral("shopadm_list")))
        if (scroll->widget() && scroll->widget()->layout()) scroll->widget()->layout()->activate();
    QCoreApplication::sendPostedEvents();
}

int madeRows(QWidget* view) {
    int made = 0;
    for (const zk::AppLazyRow* slot : view->findChildren<zk::AppLazyRow*>()) made += slot->made() ? 1 : 0;
    return made;
}

// The page read from its reply, then a new list view over it shown and laid
// out: what opening the page costs once its answer is in.
void BM_ListPage(benchmark::State& state) {
    zk::ShopProductModListDeps deps;
    auto api = std::make_shared<PageApi>();
    deps.api = api;
    zk::ShopProductModListController controller(std::move(deps));
    controller.onInit();
    QApplication::processEvents();
    int made = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.begin();
        controller.launch(controller.load(true));
        auto view = std::make_unique<zk::ShopProductModListView>(&controller, zk::ShopMediaPorts{});
        view->resize(420, 800);
        view->show();
        settle(view.get());
        frames.end();
        state.PauseTiming();
        made = madeRows(view.get());
        const int rows = int(controller.rows().size());
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (rows != kRows) {
            state.SkipWithError("rows missing");
            break;
        }
    }
    state.counters["rows_made"] = made;
    controller.onClose();
}
BENCHMARK(BM_ListPage)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The shown page reloaded (a reset, as after a ban or a search), every tenth
// row changed: read, the changed rows made again in place, laid out.
void BM_ListReload(benchmark::State& state) {
    zk::ShopProductModListDeps deps;
    auto api = std::make_shared<PageApi>();
    deps.api = api;
    zk::ShopProductModListController controller(std::move(deps));
    controller.onInit();
    QApplication::processEvents();
    zk::ShopProductModListView view(&controller, {});
    view.resize(420, 800);
    view.show();
    settle(&view);
    QWidget* kept = view.findChild<QWidget*>(QStringLiteral("shopadm_row_100001"));
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.begin();
        ++api->m_revision;
        controller.launch(controller.load(true));
        settle(&view);
        frames.end();
        state.PauseTiming();
        const int rows = int(controller.rows().size());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (rows != kRows) {
            state.SkipWithError("rows missing");
            break;
        }
    }
    if (!kept || view.findChild<QWidget*>(QStringLiteral("shopadm_row_100001")) != kept) state.SkipWithError("an unchanged row was made again");
    state.counters["rows_made"] = madeRows(&view);
    controller.onClose();
}
BENCHMARK(BM_ListReload)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

zk::AdminProductDetail revision(int rev) {
    zk::Json attrs = zk::Json::array(), desc = zk::Json::array(), media = zk::Json::array();
    for (int i = 0; i < kAttrs; ++i)
        attrs.push_back(zk::Json{{"key", "k" + std::to_string(i)}, {"label", "Attribute " + std::to_string(i)},
                                 {"value", std::to_string(i * rev)}, {"unit", i % 2 ? "cm" : ""}});
    for (int i = 0; i < kBlocks; ++i)
        desc.push_back(i % 5 == 0 ? zk::Json{{"t", "img"}, {"k", "d/" + std::to_string(i)}}
                                  : zk::Json{{"t", "p"}, {"text", "Paragraph " + std::to_string(i) + " of revision " + std::to_string(rev)}});
    for (int i = 0; i < 9; ++i) media.push_back(zk::Json{{"k", "m/" + std::to_string(i)}});
    return zk::AdminProductDetail(zk::Json{{"rev", rev}, {"title", "Kopi " + std::to_string(rev)}, {"subtitle", "Hot"},
                                           {"skus", zk::Json::array({zk::Json::object(), zk::Json::object()})},
                                           {"price_range", zk::Json{{"currency", "MYR"}, {"min", "450"}, {"max", "600"}}},
                                           {"attrs", attrs}, {"desc", desc}, {"media", media}});
}

void BM_Compare(benchmark::State& state) {
    const zk::AdminProductDetail submitted = revision(2), live = revision(1);
    for (auto _ : state) {
        const QList<zk::ShopReviewDiff> diffs = zk::shopReviewDiffs(submitted, &live);
        benchmark::DoNotOptimize(diffs.size());
        benchmark::DoNotOptimize(zk::shopReviewMediaChanged(submitted, &live));
    }
}
BENCHMARK(BM_Compare)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goals: a 500-row page read and laid out within 16 ms, reloaded with 50 rows changed within 16 ms (the worst, by the wall clock); two revisions compared within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        for (const char* name : {"BM_ListPage", "BM_ListReload"}) reporter.frames(name, name, 16);
        const auto cmp = reporter.cpu().find("BM_Compare");
        if (cmp != reporter.cpu().end())
            std::printf("  %-20s %8.3f us (goal <= 1000 us)  %s\n", "BM_Compare", cmp->second, cmp->second <= 1000 ? "met" : "MISSED");
    });
}
