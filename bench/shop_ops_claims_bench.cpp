// The console's payment-code claim queue at 100 claims (the server's cap): the
// reply's text read into claims and the queue laid out with its 100 cards,
// from the reload to the last card placed: the reply's turn is a frame, and so
// is each turn after it that makes and places more cards. Goal: within 16 ms
// by the wall clock, the worst.
#include "core/json.h"
#include "core/uncaught_error.h"
#include "features/staff/shop_ops/shop_ops_qr_controller.h"
#include "features/staff/shop_ops/ui/shop_ops_qr_view.h"
#include "later_turns.h"
#include "ratio_reporter.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QApplication>
#include <QLayout>

#include <memory>

namespace {

// The open claims as the server sends them.
QByteArray queueText(int n) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < n; ++i) {
        items.push_back(zk::Json{{"merchantid", std::to_string(3001 + i % 7)},
                                 {"payid", std::to_string(50000 + i)},
                                 {"orderid", std::to_string(70000 + i)},
                                 {"no", "QR-" + std::to_string(70000 + i)},
                                 {"store_name", "Store " + std::to_string(i % 7)},
                                 {"currency", "MYR"},
                                 {"state", 1 + i % 2},
                                 {"result", 0},
                                 {"assignee", i % 3 ? "" : "100000000000000048"},
                                 {"due_ms", 1767200000000LL + (i - 50) * 3600000LL},
                                 {"create_ms", 1767100000000LL + i * 60000LL},
                                 {"due", {{"fiat", "MYR"}, {"amount", std::to_string(1000 + i * 37)}, {"decimals", 2}}}});
    }
    const zk::Json reply{{"state", 1}, {"key", "system.success"}, {"value", items}};
    return QByteArray::fromStdString(reply.dump());
}

QCoro::Task<zk::Result> answer(const QByteArray* text) {
    co_return zk::Result::fromMap(zk::parseJsonOrThrow(text->toStdString()));
}

void BM_ClaimQueue(benchmark::State& state) {
    const int n = int(state.range(0));
    const QByteArray text = queueText(n);
    zk::ShopOpsClaimDeps deps;
    deps.api = std::make_shared<zk::AdminShopOpsApi>([&text](QString, zk::Json, bool) { return answer(&text); },
                                                     zk::AdminShopOpsApi::StepUp{}, zk::AdminShopOpsApi::StepUpBlobs{});
    deps.nowMs = [] { return qint64(1767200000000LL); };
    zk::ShopOpsQrController controller(deps, {});
    zk::ShopOpsQrView view(controller);
    view.resize(420, 800);
    view.show();
    QApplication::processEvents();
    zk::bench::FrameTimes frames(state);
    zk::bench::LaterTurns later;
    for (auto _ : state) {
        frames.awaitInput();  // the queue asked for again
        frames.begin();
        zk::runDetached(controller.load(), QStringLiteral("bench"));  // answered at once
        // The first cards show and their layouts run.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
        frames.end();
        // The turns after it, down to the last card's place within the list.
        const auto placed = [&] {
            QWidget* last = view.findChild<QWidget*>(QStringLiteral("shopops_qr_") + QString::number(50000 + n - 1));
            return controller.claims().size() == n && last && last->isVisible() && last->mapTo(&view, QPoint(0, 0)).y() > 0;
        };
        later.until(frames, placed, [] {});
        state.PauseTiming();
        const bool laidOut = placed();
        // The old cards go before the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        if (!laidOut) {
            state.SkipWithError("cards missing or not laid out");
            break;
        }
    }
}
BENCHMARK(BM_ClaimQueue)->Apply(zk::bench::worstOfRepetitions)->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("goal: a 100-claim queue read and laid out within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("claim queue of 100, read + layout", "BM_ClaimQueue/100", 16);
    });
}
