// A refund of 8 payout legs whose order's timeline holds 100 of its steps,
// read from the server's answers and built on its detail page at 480 points
// wide: the refund and order parsed, handed to the page, its body (status,
// lines, leg cards, the timeline) built and laid out. The turn the answers
// come in is a frame, and so is each turn after it down to the last part
// shown and laid out. Goal: within 16 ms by the
// wall clock, the worst.
#include "features/shop/refund/shop_refund_detail_controller.h"
#include "features/shop/refund/ui/shop_refund_detail_view.h"

#include "core/json.h"
#include "later_turns.h"
#include "ratio_reporter.h"
#include "features/shop/refund/ui/shop_refund_steps.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>

#include <memory>

namespace {

constexpr int kLegs = 8;
constexpr int kSteps = 100;

QByteArray refundText() {
    zk::Json legs = zk::Json::array();
    for (int i = 0; i < kLegs; ++i) {
        const bool crypto = i % 2 == 1;
        legs.push_back(zk::Json{{"execid", std::to_string(800 + i)}, {"executor", i % 3 == 0 ? 1 : 2}, {"state", i % 8 + 1},
                                {"asset", crypto ? "3:0" : "MYR"}, {"units", std::to_string(1000 + i)},
                                {"debt", i == 4 ? "200" : "0"}, {"symbol", crypto ? "ETH" : ""}, {"decimals", crypto ? 18 : 2},
                                {"to_addr", crypto ? "0x8ba1f109551bD432803012645Ac136ddd64DBA72" : ""},
                                {"txhash", crypto ? "0x" + std::string(64, 'a') : ""}, {"deadline_ms", 1767000000000LL},
                                {"addr_history", zk::Json::array({zk::Json{{"address", "0x1111111111111111111111111111111111111111"},
                                                                           {"at_ms", 1766000000000LL}, {"replaced_ms", 1766100000000LL}}})}});
    }
    zk::Json lines = zk::Json::array();
    for (int i = 0; i < 4; ++i)
        lines.push_back(zk::Json{{"lineid", std::to_string(i + 1)}, {"qty", "1"}, {"amount", "2000"}});
    return QByteArray::fromStdString(
        zk::Json{{"refundid", "31"}, {"orderid", "77"}, {"merchantid", "5"}, {"amount", "8000"}, {"currency", "MYR"},
                 {"kind", 2}, {"reason", 3}, {"state", 40}, {"deadline_ms", 1767000000000LL}, {"create_ms", 1766000000000LL},
                 {"note", "Two bags arrived torn."}, {"lines", lines}, {"legs", legs},
                 {"actions", zk::Json::array({"proof", "reship"})}}
            .dump());
}

QByteArray orderText() {
    zk::Json steps = zk::Json::array();
    for (int i = 0; i < kSteps; ++i)
        steps.push_back(zk::Json{{"step", i % 10 == 0 ? "dispute_opened" : "refund"}, {"actor", "store"},
                                 {"at_ms", 1766000000000LL + i * 60000},
                                 {"args", zk::Json{{"refundid", "31"}, {"disputeid", "61"}, {"state", "20"}}}});
    zk::Json lines = zk::Json::array();
    for (int i = 0; i < 4; ++i) lines.push_back(zk::Json{{"lineid", std::to_string(i + 1)}, {"title", "Kopi beans 500 g"}});
    return QByteArray::fromStdString(
        zk::Json{{"order", zk::Json{{"orderid", "77"}, {"merchantid", "5"}}}, {"lines", lines}, {"timeline", steps}}.dump());
}

void BM_RefundDetailBuilt(benchmark::State& state) {
    const QByteArray refund = refundText();
    const QByteArray order = orderText();
    zk::bench::FrameTimes frames(state);
    zk::bench::LaterTurns later;
    for (auto _ : state) {
        state.PauseTiming();
        zk::ShopRefundDetailDeps deps;
        deps.detail = [&refund](QString, QString, bool) -> QCoro::Task<zk::ShopRefund> {
            co_return *zk::ShopRefund::fromJson(zk::parseJson(refund).value_or(zk::Json::object()));
        };
        deps.order = [&order](QString, QString, bool) -> QCoro::Task<zk::ShopOrderDetail> {
            co_return zk::ShopOrderDetail::fromJson(zk::parseJson(order).value_or(zk::Json::object()));
        };
        auto pagePtr = std::make_unique<zk::ShopRefundDetailController>(std::move(deps), zk::ShopRefundDetailArgs{"5", "31", true});
        zk::ShopRefundDetailController& page = *pagePtr;
        auto viewPtr = std::make_unique<zk::ShopRefundDetailView>(page, zk::ShopRefundPageParts{});
        zk::ShopRefundDetailView& view = *viewPtr;
        view.resize(480, 900);
        view.show();
        frames.awaitInput();  // the refund opened
        state.ResumeTiming();
        const auto layOut = [&view] {
            if (auto* scroll = qobject_cast<QScrollArea*>(view.currentBody())) scroll->widget()->layout()->activate();
        };
        frames.begin();
        page.start();  // answered at once: refund and order, then one rebuild
        QCoreApplication::processEvents();
        layOut();
        frames.end();
        // The later turns: what the first posted (the body shown), the parts
        // below the first screen, then what the last of them posted.
        const auto whole = [&view] {
            auto* steps = view.findChild<zk::ShopRefundSteps*>();
            return steps && steps->steps().size() == kSteps && view.findChild<QWidget*>(QStringLiteral("shopr_actions"));
        };
        later.until(frames, whole, layOut);
        if (const auto t = later.turn(layOut)) frames.add(t->first, t->second);
        state.PauseTiming();
        if (!page.state().get().order || page.state().get().refund->legs.size() != kLegs) state.SkipWithError("not read");
        if (!whole()) state.SkipWithError("not every part and step made");
        view.hide();
        viewPtr.reset();  // taking the page down is not part of building it
        pagePtr.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RefundDetailBuilt)->Apply(zk::bench::worstOfRepetitions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goal: a refund detail of 8 legs and 100 timeline steps built within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        reporter.frames("8 legs, 100 steps built", "BM_RefundDetailBuilt", 16);
    });
}
