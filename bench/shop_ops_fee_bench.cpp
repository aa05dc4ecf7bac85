// The console's fee rules page at 100 rules of 10 versions each: the reply's
// text parsed by the transport (HttpProvider's read of a reply body, on its
// reader threads as for every long reply), read into versions on those
// threads as the app's client reads them, grouped, and the page laid out to its first screens (the cards are built as the list scrolls
// to them), each turn from the reload to the activated layout a frame; and
// the list scrolled a screen at a time to its last card, each step with the
// cards it builds and a frame drawn. Goal: each frame within 16 ms by the
// wall clock, the worst of all repetitions.
#include "core/json.h"
#include "core/net/http_provider.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_ops/shop_ops_fee_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_fee_view.h"
#include "await.h"
#include "ratio_reporter.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "widgets/ui/app_row_column.h"

#include <QApplication>
#include <QLayout>
#include <QThreadPool>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace {

constexpr qint64 kNow = 1767200000000LL;
constexpr qint64 kDay = 86400000LL;

zk::Json rulesReply(int rules, int versions) {
    zk::Json items = zk::Json::array();
    for (int r = 0; r < rules; ++r) {
        for (int v = 1; v <= versions; ++v) {
            const qint64 from = kNow - (versions - v + 1) * 30 * kDay + r * 60000LL;
            items.push_back(zk::Json{{"ruleid", std::to_string(4100 + r)},
                                     {"instid", v % 3 ? std::to_string(7000 + r * versions + v) : ""},
                                     {"ver", v},
                                     {"catid", r % 4 ? 0 : 12},
                                     {"store_kind", r % 4},
                                     {"credit_tier", r % 6},
                                     {"method", r % 6},
                                     {"rate_bps", 100 + v * 10 + r},
                                     {"effective_from_ms", from},
                                     {"effective_to_ms", v == versions ? 0 : from + 30 * kDay},
                                     {"min_fee", {{"MYR", "50"}, {"USDT", "100000"}}},
                                     {"max_fee", {{"MYR", "5000"}, {"USDT", "50000000"}, {"PTS", "900"}}},
                                     {"state", 1}});
        }
    }
    return zk::Json{{"state", 1}, {"key", "system.success"}, {"value", zk::Json{{"items", items}}}};
}

QByteArray rulesText(int rules, int versions) { return QByteArray::fromStdString(rulesReply(rules, versions).dump()); }

// The same reply as an unsealed body of the transport.
QByteArray rulesBody(int rules, int versions) {
    return QByteArray::fromStdString(zk::Json{{"rawdata", rulesReply(rules, versions)}}.dump());
}

QCoro::Task<zk::Result> answer(const QByteArray* text) {
    co_return zk::Result::fromMap(zk::parseJsonOrThrow(*text));
}

// The transport that reads the page's replies; made once the application is.
std::unique_ptr<zk::HttpProvider> g_transport;

// The reply body as it comes in, read by the transport.
QCoro::Task<zk::Result> received(const QByteArray* body) {
    co_return co_await g_transport->processResult(*body, QStringLiteral("application/json"));
}

zk::ShopOpsFeeDeps depsOver(const QByteArray* body) {
    auto api = std::make_shared<zk::AdminShopOpsApi>([body](QString, zk::Json, bool) { return received(body); },
                                                     zk::AdminShopOpsApi::StepUp{}, zk::AdminShopOpsApi::StepUpBlobs{});
    api->setReaders(g_transport->readers());
    zk::ShopOpsFeeDeps deps;
    deps.rules = [api]() { return api->feeRules(); };
    deps.canStart = [](QString) -> QCoro::Task<std::optional<bool>> { co_return true; };
    deps.nowMs = [] { return kNow; };
    return deps;
}

// Until the transport's readers are done: what they answer is posted to the drawing
// thread, the turn after it. Not a frame: the window draws meanwhile.
void readersDone() { g_transport->readers()->waitForDone(); }

// The page shown at 420 x 800 over its first load.
struct Page {
    zk::ShopOpsFeeController controller;
    zk::ShopOpsFeeView view;
    explicit Page(const QByteArray* text) : controller(depsOver(text)), view(controller, {}) {
        view.resize(420, 800);
        view.show();
        controller.start();
        for (int i = 0; i < 20 && !cards(); ++i) {
            readersDone();
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents();
    }
    QScrollArea* list() const { return view.findChild<QScrollArea*>(QStringLiteral("shopops_fr_list")); }
    zk::AppRowColumn* cards() const { return view.findChild<zk::AppRowColumn*>(QStringLiteral("shopops_fr_cards")); }
};

void BM_FeeRulePage(benchmark::State& state) {
    const int rules = int(state.range(0));
    const int versions = int(state.range(1));
    const QByteArray body = rulesBody(rules, versions);
    Page page(&body);
    // The newest version of rule 4199 starts last, so its card is the first one.
    const QString firstKey = QStringLiteral("shopops_fr_group_") + QString::number(4100 + rules - 1);
    zk::bench::FrameTimes frames(state);
    const zk::AppRowColumn* before = nullptr;
    const auto laidOut = [&] {
        QWidget* first = page.view.findChild<QWidget*>(firstKey);
        zk::AppRowColumn* cards = page.cards();
        return page.controller.rules() && page.controller.rules()->size() == rules * versions && first &&
               first->height() > 0 && cards && cards != before && cards->height() > page.list()->viewport()->height();
    };
    for (auto _ : state) {
        state.PauseTiming();
        before = page.cards();
        state.ResumeTiming();
        // The reply's turn: answered at once, its body handed to the transport to read.
        frames.time([&] { zk::runDetached(page.controller.load(), QStringLiteral("bench")); });
        // The turns after it: the versions read and grouped, the cards built and laid out.
        bool shown = false;
        for (int turn = 0; turn < 20 && !shown; ++turn) {
            state.PauseTiming();
            readersDone();
            state.ResumeTiming();
            frames.time([] { QCoreApplication::processEvents(); });
            state.PauseTiming();
            shown = laidOut();
            state.ResumeTiming();
        }
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("cards missing or not laid out");
            break;
        }
    }
}

// One step of a screen down the list, the cards it brings built and laid out
// and the viewport drawn; a list scrolled to its last card starts again on a
// new page (not timed).
void BM_FeeRuleScrollStep(benchmark::State& state) {
    const int rules = int(state.range(0));
    const QByteArray body = rulesBody(rules, int(state.range(1)));
    auto page = std::make_unique<Page>(&body);
    int steps = 0;
    int pages = 0;
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        frames.awaitInput();  // the next page-down
        frames.begin();
        QScrollArea* list = page->list();
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->value() + list->viewport()->height());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        list->widget()->layout()->activate();
        list->viewport()->repaint();
        frames.end();
        ++steps;
        if (bar->value() == bar->maximum() && page->cards()->count() == rules) {
            state.PauseTiming();
            page = std::make_unique<Page>(&body);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++pages;
            state.ResumeTiming();
        }
    }
    if (pages == 0 && page->cards()->count() < zk::ShopOpsFeeView::kCardBatch) state.SkipWithError("no cards");
    state.counters["steps"] = steps;
    state.counters["lists"] = pages;
}
// The reply read into versions and grouped alone, no widgets.
void BM_FeeRuleRead(benchmark::State& state) {
    const QByteArray text = rulesText(int(state.range(0)), int(state.range(1)));
    zk::AdminShopOpsApi api([&text](QString, zk::Json, bool) { return answer(&text); }, zk::AdminShopOpsApi::StepUp{},
                            zk::AdminShopOpsApi::StepUpBlobs{});
    for (auto _ : state) {
        const QList<zk::AdminShopFeeRule> rules = zk::bench::await(api.feeRules());
        benchmark::DoNotOptimize(zk::adminShopFeeRuleGroups(rules).size());
    }
}
BENCHMARK(BM_FeeRuleRead)->Args({100, 10})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FeeRulePage)->Apply(zk::bench::worstOfRepetitions)->Args({100, 10})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FeeRuleScrollStep)->Apply(zk::bench::worstOfRepetitions)
    ->Args({100, 10})
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_transport = std::make_unique<zk::HttpProvider>(zk::HttpProvider::Collaborators{});
    std::printf("anchor: the fee rules page, 100 rules of 10 versions each read, grouped and laid out to its first "
                "screens; the list scrolled a screen at a time to its end\n");
    std::printf("goal: each within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    const int done = zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("fee rules 100 x 10, read + layout", "BM_FeeRulePage/100/10", 16);
        reporter.frames("a screen scrolled, its cards built", "BM_FeeRuleScrollStep/100/10", 16);
        const auto read = reporter.cpu().find("BM_FeeRuleRead/100/10");
        if (read != reporter.cpu().end())
            std::printf("  %-36s %6.2f ms\n", "of which the read and grouping", read->second);
    });
    g_transport.reset();
    return done;
}
