// Chat transfer cards as the chat paints them: reading a card text cold (a new
// text: JSON, patterns, Base58) and from the cache of 256 texts, and the
// verdicts of 200 bubbles against a loaded configuration. Goals: a cached
// read under 2 µs, 200 verdicts under 5 ms; printed after the runs.
#include "page_parts/wallet/parts/wallet_card_look.h"
#include "services/wallet/state/wallet_card_judge.h"
#include "services/wallet/state/wallet_transfer_card.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace zk;

// A distinct card text per index (the amount differs).
QString cardText(int i) {
    Json j{{"v", 1},
           {"net", "mainnet"},
           {"chain", "evm"},
           {"network", "eth"},
           {"contract", "0xdac17f958d2ee523a2206206994597c13d831ec7"},
           {"symbol", "USDT"},
           {"amount", std::to_string(1'000'000 + i)},
           {"decimals", 6},
           {"txid", "0x" + std::string(64, 'a')},
           {"to", "0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0"}};
    return QString::fromStdString(j.dump());
}

WalletConfig config() {
    WalletConfig c;
    c.network = QStringLiteral("mainnet");
    c.nets = {WalletNet::mainnet};
    for (int n = 0; n < 20; ++n) {
        WalletNetwork net;
        net.key = n == 0 ? QStringLiteral("eth") : QStringLiteral("net%1").arg(n);
        net.name = QStringLiteral("Network %1").arg(n);
        net.family = QStringLiteral("evm");
        net.chainId = n + 1;
        net.native.symbol = QStringLiteral("ETH");
        net.native.decimals = 18;
        for (int t = 0; t < 50; ++t) {
            WalletToken token;
            token.symbol = t == 49 ? QStringLiteral("USDT") : QStringLiteral("T%1").arg(t);
            token.contract = t == 49 ? QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7")
                                     : QStringLiteral("0x%1").arg(t, 40, 10, QLatin1Char('1'));
            token.decimals = 6;
            token.coingecko = QStringLiteral("id");
            net.tokens << token;
        }
        c.networks << net;
    }
    return c;
}

QCoro::Task<Reply<WalletConfig>> served(WalletNet) {
    co_return Reply<WalletConfig>{Result::fromSuccess(QStringLiteral("ok")), config()};
}

void cardParseCold(benchmark::State& state) {
    QStringList texts;
    for (int i = 0; i < 4096; ++i) texts << cardText(i);
    WalletCardCache cache;
    qsizetype i = 0;
    for (auto _ : state) {
        // 4,096 distinct texts through a cache of 256: every read misses.
        benchmark::DoNotOptimize(cache.parse(texts.at(i++ % texts.size())).get());
    }
}
BENCHMARK(cardParseCold)->Unit(benchmark::kMicrosecond);

void cardParseCached(benchmark::State& state) {
    QStringList texts;
    for (int i = 0; i < WalletTransferCard::kCacheSize; ++i) texts << cardText(i);
    WalletCardCache cache;
    for (const QString& t : texts) cache.parse(t);
    qsizetype i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cache.parse(texts.at(i++ % texts.size())).get());
}
BENCHMARK(cardParseCached)->Unit(benchmark::kMicrosecond);

// What 200 bubbles ask on one repaint of the chat: the card from the cache, the verdict and the look.
void bubbleVerdicts200(benchmark::State& state) {
    WalletCardCache cache;
    WalletCardConfig configs(&served, nullptr);
    configs.use(WalletNet::mainnet);
    QStringList texts;
    for (int i = 0; i < 200; ++i) texts << cardText(i);
    for (auto _ : state)
        for (qsizetype i = 0; i < texts.size(); ++i)
            benchmark::DoNotOptimize(walletCardLook(texts.at(i), i % 2 == 0, cache, configs).badges.size());
}
BENCHMARK(bubbleVerdicts200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs)
                if (!run.error_occurred)
                    ns[run.benchmark_name()] = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond ? 1e6 : 1e3);
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A run that left a figure out (a filter, repetitions) says nothing of its goal.
    const auto figure = [&](const char* name) -> std::optional<double> {
        const auto it = reporter.ns.find(name);
        return it == reporter.ns.end() ? std::nullopt : std::optional<double>(it->second);
    };
    if (const std::optional<double> ns = figure("cardParseCached"))
        std::printf("cached card read: %.2f us (goal 2 us) %s\n", *ns / 1e3, *ns / 1e3 < 2 ? "met" : "MISSED");
    if (const std::optional<double> ns = figure("bubbleVerdicts200"))
        std::printf("200 bubble verdicts: %.3f ms (goal 5 ms) %s\n", *ns / 1e6, *ns / 1e6 < 5 ? "met" : "MISSED");
    return 0;
}
