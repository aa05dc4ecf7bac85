// What the wallet home recomputes on every change it shows: the all-networks
// sections over 20 networks of 50 tokens each (goal under 1 ms per read), and
// the merge of a 5,000-row history with one more page (goal under 5 ms).
// The goals are printed after the runs.
#include "models/wallet/common/wallet_history.h"
#include "services/wallet/state/wallet_assets.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace zk;

// Input shared by the sections and rows benchmarks. Each one builds it before its timed loop, so
// the cost of making it is not in the figures.
struct Home {
    QList<WalletNetwork> networks;
    QMap<QString, QList<WalletBalance>> balances;
    WalletPrices prices;
};

// Uses no random values, so every run and every benchmark here measures the same data.
Home home() {
    Home h;
    for (int n = 0; n < 20; ++n) {
        WalletNetwork net;
        net.key = QStringLiteral("net%1").arg(n);
        net.name = net.key;
        net.family = QStringLiteral("evm");
        net.seq = n;
        // Networks come in groups of four: net4 has no parent, and net5, net6 and net7 name net4
        // as theirs. Twenty networks make five such groups.
        if (n % 4) net.parent = QStringLiteral("net%1").arg(n - n % 4);
        net.native = WalletToken{QStringLiteral("N%1").arg(n), QString(), 18, QStringLiteral("p0")};
        // The native coin, with an empty contract, must stay first in the list:
        // allSectionsAfterRefresh changes the entry at index 0.
        QList<WalletBalance> held{{QString(), QStringLiteral("1234567890123456789"), std::nullopt}};
        for (int t = 0; t < 49; ++t) {
            // With t below 100, n * 100 + t gives each token its own contract across all networks:
            // n = 1, t = 5 is 105, written as 69 in hex and padded with zeros to 40 digits.
            WalletToken token{QStringLiteral("T%1").arg(t), QStringLiteral("0x%1").arg(n * 100 + t, 40, 16, QLatin1Char('0')), 6,
                              QStringLiteral("p%1").arg(t % 10)};
            token.user = t % 7 == 0 ? 2 : 0;
            net.tokens << token;
            // Tokens whose t divides by 3 get no balance entry, 17 of the 49. With the native
            // coin, each network's list holds 33 entries for its 50 tokens.
            if (t % 3) held << WalletBalance{token.contract, QString::number(1000000 * (t + 1)), std::nullopt};
        }
        h.balances.insert(net.key, held);
        h.networks << net;
    }
    // These ten ids cover every t % 10 above and the native coins' p0, so no token is left without
    // a price entry.
    for (int p = 0; p < 10; ++p) h.prices.prices[QStringLiteral("p%1").arg(p)][QStringLiteral("usd")] = WalletDecimal{QString::number(12345 + p), 4};
    return h;
}

void allSections(benchmark::State& state) {
    const Home h = home();
    for (auto _ : state) {
        // As the home reads them: the sections and the total, made together.
        const WalletHomeRows read = walletHomeRows(h.networks, h.balances, h.prices, QStringLiteral("usd"), false, false);
        benchmark::DoNotOptimize(read.totals.cents);
        benchmark::DoNotOptimize(read.sections.size());
    }
}
BENCHMARK(allSections)->Unit(benchmark::kMicrosecond);

// As the home reads them again after a balance refresh: every network's list
// comes anew, one of them with another amount.
void allSectionsAfterRefresh(benchmark::State& state) {
    Home h = home();
    WalletHomeRowsCache cache;
    // Fills the cache before timing starts, so even the first timed read comes after an earlier
    // one.
    cache.read(h.networks, h.balances, h.prices, QStringLiteral("usd"), false, false);
    qint64 step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QMap<QString, QList<WalletBalance>> fresh;
        for (auto it = h.balances.cbegin(); it != h.balances.cend(); ++it) {
            QList<WalletBalance> list;
            // Building each string from its characters gives it a buffer of its own. A plain copy
            // would share the buffer with the old list, and comparing the two could then be
            // cheaper than after a real refresh.
            for (const WalletBalance& b : *it) list << WalletBalance{QString(b.contract.constData(), b.contract.size()), QString(b.amount.constData(), b.amount.size()), b.pending};
            fresh.insert(it.key(), list);
        }
        // The step grows each round (1001, 1002, ...), so net7's amount differs from the one read
        // just before and the cache never sees an unchanged set.
        fresh[QStringLiteral("net7")][0].amount = QString::number(1000 + ++step);
        state.ResumeTiming();
        const WalletHomeRows read = cache.read(h.networks, fresh, h.prices, QStringLiteral("usd"), false, false);
        benchmark::DoNotOptimize(read.totals.cents);
        benchmark::DoNotOptimize(read.sections.size());
    }
}
BENCHMARK(allSectionsAfterRefresh)->Unit(benchmark::kMicrosecond);

// The same through every row first, as the home read them before.
void allSectionsThroughRows(benchmark::State& state) {
    const Home h = home();
    const WalletChainTree tree(h.networks);
    for (auto _ : state) {
        QList<WalletAsset> rows = walletAssetRows(h.networks, h.balances, h.prices, QStringLiteral("usd"), false);
        // The totals are taken first because the next line moves the rows away.
        benchmark::DoNotOptimize(walletTotals(rows).cents);
        benchmark::DoNotOptimize(walletSections(std::move(rows), tree, false).size());
    }
}
BENCHMARK(allSectionsThroughRows)->Unit(benchmark::kMicrosecond);

// Its parts: the rows alone, and the sections over rows made once.
void assetRows(benchmark::State& state) {
    const Home h = home();
    for (auto _ : state)
        benchmark::DoNotOptimize(walletAssetRows(h.networks, h.balances, h.prices, QStringLiteral("usd"), false).size());
}
BENCHMARK(assetRows)->Unit(benchmark::kMicrosecond);

// Rows and tree are made once and are const, so each round groups the same list and the cost of
// making the rows stays out.
void sectionsOnly(benchmark::State& state) {
    const Home h = home();
    const WalletChainTree tree(h.networks);
    const QList<WalletAsset> rows = walletAssetRows(h.networks, h.balances, h.prices, QStringLiteral("usd"), false);
    for (auto _ : state) benchmark::DoNotOptimize(walletSections(rows, tree, false).size());
}
BENCHMARK(sectionsOnly)->Unit(benchmark::kMicrosecond);

// Everything but pending follows from i, so the same i gives the same hash in the history and in
// the page.
WalletTransfer transfer(int i, bool pending) {
    WalletTransfer t;
    t.hash = QStringLiteral("0x%1").arg(i, 64, 16, QLatin1Char('0'));
    t.symbol = QStringLiteral("ETH");
    t.amount = QString::number(i);
    t.decimals = 18;
    t.time = 1700000000 + i;
    t.direction = i % 2 ? QStringLiteral("in") : QStringLiteral("out");
    t.pending = pending;
    return t;
}

void historyMerge(benchmark::State& state) {
    QList<WalletTransfer> shown;
    for (int i = 0; i < 5000; ++i) shown << transfer(i, i % 50 == 0);
    WalletHistoryPage page;
    // Half the page overlaps the history: 4990 to 4999 repeat hashes already shown, 5000 to 5009
    // are new. The merge thus meets both duplicates and additions.
    for (int i = 4990; i < 5010; ++i) page.items << transfer(i, false);
    for (auto _ : state) benchmark::DoNotOptimize(WalletHistoryPage::merge(shown, page).size());
}
BENCHMARK(historyMerge)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        // Real time per iteration by benchmark name. The values are microseconds because every
        // benchmark above registers with that unit.
        std::map<std::string, double> us;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs)
                if (!run.error_occurred) us[run.benchmark_name()] = run.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing for a benchmark that did not run, for example one left out by a filter. Times
    // are in microseconds and limits in milliseconds: 850 prints as 0.850 ms and meets a limit of
    // 1, compared as 1000.
    const auto goal = [&](const char* name, const char* what, double limitMs) {
        const auto it = reporter.us.find(name);
        if (it == reporter.us.end()) return;
        std::printf("goal: %s %.3f ms (goal < %.0f ms) %s\n", what, it->second / 1000, limitMs,
                    it->second < limitMs * 1000 ? "met" : "MISSED");
    };
    std::printf("\n");
    // The first argument must match the registered function's name, or no goal line is printed. A
    // missed goal is only printed; the exit code stays 0.
    goal("allSections", "sections of 20 networks x 50 tokens", 1);
    goal("historyMerge", "merge into 5,000 history rows", 5);
    benchmark::Shutdown();
    return 0;
}
