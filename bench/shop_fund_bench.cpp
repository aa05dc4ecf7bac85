// A store's funds: a statements reply of 5,000 lines read and summed per asset
// and pay method (goal: under 5 ms), and the funds page over 200 statements
// (its summary, receipts and exports too) laid out at 480 points wide, as it
// opens with its first batch of cards, and with all 200 cards built; the
// cards come over the turns after the page's first frame, each turn timed
// and drawn (goal: every frame within 16 ms by the wall clock, the worst).
#include "features/shop/fund/shop_mfund_controller.h"
#include "features/shop/fund/ui/shop_mfund_view.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "ratio_reporter.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/fund/ui/shop_fund_settle_card.h"
#include "services/shop/morder/shop_morder_texts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLayout>
#include <QMap>
#include <QScrollArea>

namespace {

const char* const kAssets[] = {"MYR", "PTS", "1:0", "MYR", "MYR"};
const int kMethods[] = {1, 2, 3, 4, 5};

QByteArray replyText(int lines) {
    zk::Json items = zk::Json::array();
    for (int i = 0; i < lines; ++i) {
        const int k = i % 5;
        zk::Json line{{"period", "D2024-03-" + std::to_string(10 + i % 20)},
                      {"asset", kAssets[k]},
                      {"method", kMethods[k]},
                      {"orders", 1 + i % 9},
                      {"off_platform", k >= 3},
                      {"paid", k == 2 ? "4" + std::string(17, '0') + std::to_string(i % 10) : std::to_string(1500 + i)},
                      {"refunded", std::to_string(i % 7 == 0 ? 100 : 0)},
                      {"fee", std::to_string(30 + i % 11)},
                      {"subsidy", "0"},
                      {"settled", "0"},
                      {"reserve_in", std::to_string(i % 5)},
                      {"reserve_out", "0"},
                      {"adjusted", "0"}};
        if (k == 2) {
            line["symbol"] = "ETH";
            line["decimals"] = 18;
        }
        items.push_back(line);
    }
    return QByteArray::fromStdString(zk::Json{{"items", items}, {"has_more", true}, {"truncated", false}}.dump());
}

// The reply's value as the transport hands it over (parsed once), read into
// records and summed exactly per asset and pay method.
void BM_StatementReplyReadAndSummed(benchmark::State& state) {
    const zk::Json value = zk::parseJson(replyText(5000)).value_or(zk::Json::object());
    for (auto _ : state) {
        const zk::ShopFundStatements reply = zk::ShopFundStatements::fromJson(value);
        QMap<std::pair<QString, qint64>, zk::BigInt> paid;
        for (const zk::ShopFundStatement& line : reply.items) {
            const std::optional<zk::BigInt> net = zk::parseBigInt(line.paid);
            const std::optional<zk::BigInt> back = zk::parseBigInt(line.refunded);
            if (net && back) paid[{line.asset, line.method}] += *net - *back;
        }
        if (reply.items.size() != 5000 || paid.size() != 5) state.SkipWithError("reply not read");
        benchmark::DoNotOptimize(paid);
    }
}
// For information: the reply's text parsed as the transport does it.
void BM_StatementReplyParsed(benchmark::State& state) {
    const QByteArray text = replyText(5000);
    for (auto _ : state) benchmark::DoNotOptimize(zk::parseJson(text));
}
BENCHMARK(BM_StatementReplyParsed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StatementReplyReadAndSummed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

zk::ShopFundSummary summaryOf() {
    zk::Json escrow = zk::Json::array();
    for (const char* asset : {"MYR", "PTS", "1:0"})
        escrow.push_back(zk::Json{{"asset", asset}, {"pending", "139931"}, {"reserve", "20149"}, {"settled_total", "2887559"}, {"in_flight", "0"}});
    return zk::ShopFundSummary::fromJson(zk::Json{
        {"escrow", escrow},
        {"bills", zk::Json::array({zk::Json{{"asset", "MYR"}, {"outstanding", "2500"}, {"overdue", "0"}}})},
        {"holds", zk::Json::array({zk::Json{{"asset", "1:0"}, {"since_ms", 1700000000000LL}, {"cause_key", "shop.fund_hold_cause_4"}}})},
        {"off_platform", zk::Json::array({zk::Json{{"method", 4}, {"asset", "MYR"}, {"received_30d", "26720"}, {"refunded_30d", "298"}}})},
        {"today", "2024-03-29"},
        {"tz", "Asia/Kuala_Lumpur"}});
}

void BM_FundPageWith200CardsBuilt(benchmark::State& state) {
    const zk::ShopFundSummary summary = summaryOf();
    const zk::ShopFundStatements page = zk::ShopFundStatements::fromJson(zk::parseJson(replyText(200)).value_or(zk::Json::object()));
    zk::bench::FrameTimes frames(state);
    for (auto _ : state) {
        state.PauseTiming();
        zk::ShopMFundDeps deps;
        deps.summary = [&summary](QString) -> QCoro::Task<zk::ShopFundSummary> { co_return summary; };
        deps.statements = [&page](QString, QString, bool, QString) -> QCoro::Task<zk::ShopFundStatements> { co_return page; };
        deps.exports = [](QString) -> QCoro::Task<QList<zk::ShopFundExport>> { co_return QList<zk::ShopFundExport>{}; };
        zk::ShopMFundController fund(std::move(deps), QStringLiteral("1001"), true);
        zk::ShopMFundViewParts parts;
        parts.amount = &zk::shopFundAmountWidget;
        parts.payIcon = [](qint64 method, const QString& symbol, QWidget* parent) -> QWidget* {
            return new zk::PayMethodIcon(zk::shopMPayKind(method, 0, symbol), parent);
        };
        fund.start();  // answered at once: the summary and a walk of one window
        if (fund.state().get().statements.size() != 200) state.SkipWithError("statements not read");
        state.ResumeTiming();
        frames.begin();
        auto* view = new zk::ShopMFundView(fund, std::move(parts));
        view->resize(480, 900);
        view->show();
        if (state.range(0) > 0) view->growStatements(int(state.range(0)));
        view->layout()->activate();
        if (auto* body = view->findChild<QScrollArea*>(QStringLiteral("shopm_fund_body"))) body->widget()->layout()->activate();
        frames.end();
        // The cards come over the turns after it: each turn is a frame of its own, drawn too.
        const int cards = state.range(0) > 0 ? 200 : zk::ShopMFundView::kStmtBatch;
        for (int turn = 0; turn < 100 && view->statementCardsBuilt() < cards; ++turn)
            frames.time([] { QCoreApplication::processEvents(); });
        state.PauseTiming();
        if (view->statementCardsBuilt() != cards) state.SkipWithError("cards not built");
        // Taking the page down is not building it.
        delete view;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// Opened: the page over 200 statements and its first batch of cards; then every one of the
// 200 cards built; the opening and each later turn timed as a frame.
BENCHMARK(BM_FundPageWith200CardsBuilt)->Apply(zk::bench::worstOfRepetitions)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: a 5,000-line statements reply read and summed under 5 ms; the funds page with 200 cards built within 16 ms by the wall clock (the worst)\n");
    zk::bench::RatioReporter reporter;
    return zk::bench::runWithRatios(argc, argv, reporter, [&reporter] {
        const auto line = [&reporter](const char* name, const char* what, double goal) {
            const auto it = reporter.cpu().find(name);
            if (it != reporter.cpu().end())
            {
                if (goal <= 0)
                    std::printf("  %-40s %6.2f ms\n", what, it->second);
                else
                    std::printf("  %-40s %6.2f ms (goal %s %.0f ms)  %s\n", what, it->second, goal < 10 ? "<" : "<=", goal,
                                it->second <= goal ? "met" : "MISSED");
            }
        };
        line("BM_StatementReplyReadAndSummed", "5,000 statement lines read and summed", 5);
        line("BM_StatementReplyParsed", "(their reply's text parsed, for information)", 0);
        reporter.frames("funds page over 200 statements opened", "BM_FundPageWith200CardsBuilt/0", 16);
        reporter.frames("funds page with all 200 cards built", "BM_FundPageWith200CardsBuilt/200", 16);
    });
}
