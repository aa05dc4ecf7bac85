// The product moderation at size: a 500-row list page read from its reply
// text and laid out by the list view, and the submission review's comparison
// of two revisions with 200 attributes and 50 description blocks each.
// Goals: the page within 16 ms, the comparison within 1 ms.
#include "core/json.h"
#include "core/ready_task.h"
#include "features/staff/shop_moderation/shop_product_mod_controller.h"
#include "features/staff/shop_moderation/shop_product_review_rules.h"
#include "features/staff/shop_moderation/ui/shop_product_mod_views.h"
#include "ratio_reporter.h"

#include <QApplication>
#include <QLayout>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 500, kAttrs = 200, kBlocks = 50;

std::string pageText() {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < kRows; ++i)
        items.push_back(zk::Json{{"merchantid", "1001"}, {"productid", std::to_string(100000 + i)},
                                 {"merchant_name", "Kopi Kampung"}, {"title", "Kopi beans " + std::to_string(i)},
                                 {"state", 2}, {"audit", i % 3 == 0 ? 1 : 0}, {"ban", i % 7 == 0 ? 1 : 0}, {"hold", 0},
                                 {"official", i % 5 == 0}, {"update_ms", 1'700'000'000'000LL + i},
                                 {"audit_item", zk::Json{{"auditid", std::to_string(i)}, {"source", 1}, {"create_ms", 1}}}});
    return zk::Json{{"items", items}, {"next", ""}}.dump();
}

// Answers every list with the page read from its text, as the transport would.
class PageApi : public zk::ShopProductAdminApi {
public:
    PageApi() : ShopProductAdminApi(nullptr), m_text(pageText()) {}
    QCoro::Task<zk::Result> post(QString, std::optional<zk::Json>, bool, QList<QByteArray>) override {
        return zk::readyTask(zk::Result::fromMap(zk::Json{{"state", 1}, {"value", zk::Json::parse(m_text)}}));
    }

private:
    std::string m_text;
};

void BM_ListPage(benchmark::State& state) {
    zk::ShopProductModListDeps deps;
    deps.api = std::make_shared<PageApi>();
    zk::ShopProductModListController controller(std::move(deps));
    controller.onInit();
    QApplication::processEvents();
    zk::ShopProductModListView view(&controller, {});
    view.resize(420, 800);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        controller.launch(controller.load(true));
        if (view.layout()) view.layout()->activate();
        for (QLayout* l : view.findChildren<QLayout*>()) l->activate();
        state.PauseTiming();
        const int rows = int(controller.rows().size());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (rows != kRows) {
            state.SkipWithError("rows missing");
            break;
        }
    }
    controller.onClose();
}
BENCHMARK(BM_ListPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
    std::printf("goals: a 500-row page read and laid out within 16 ms; two revisions compared within 1 ms\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto page = reporter.cpu().find("BM_ListPage");
        if (page != reporter.cpu().end())
            std::printf("  %-20s %8.3f ms (goal <= 16 ms)  %s\n", "BM_ListPage", page->second, page->second <= 16 ? "met" : "MISSED");
        const auto cmp = reporter.cpu().find("BM_Compare");
        if (cmp != reporter.cpu().end())
            std::printf("  %-20s %8.3f us (goal <= 1000 us)  %s\n", "BM_Compare", cmp->second, cmp->second <= 1000 ? "met" : "MISSED");
    });
}
