// What a recovery-word field does on every keystroke of a 24-word phrase: the
// live check of the whole text and the completions of the word at the cursor,
// goal under 0.2 ms per keystroke. The goal is printed after the runs.
#include "services/wallet/state/wallet_mnemonic.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using zk::WalletBip39;

// Every prefix of a 24-word phrase, as it grows one keystroke at a time.
QStringList keystrokes() {
    const WalletBip39& list = WalletBip39::english();
    QString phrase;
    for (int i = 0; i < 24; ++i) phrase += list.words().at((i * 331 + 17) % 2048) + QLatin1Char(' ');
    QStringList out;
    for (qsizetype n = 1; n <= phrase.size(); ++n) out << phrase.left(n);
    return out;
}

void checkAndCandidatesPerKeystroke(benchmark::State& state) {
    const WalletBip39& list = WalletBip39::english();
    const QStringList texts = keystrokes();
    qsizetype i = 0;
    for (auto _ : state) {
        const QString& text = texts.at(i++ % texts.size());
        benchmark::DoNotOptimize(list.check(text, true).bad.size());
        const int cursor = int(text.size());
        if (const auto at = zk::walletWordAtCursor({text, cursor, cursor}))
            benchmark::DoNotOptimize(list.candidates(at->prefix).size());
    }
}
BENCHMARK(checkAndCandidatesPerKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    struct Reporter : benchmark::ConsoleReporter {
        double us = -1;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs)
                if (!run.error_occurred) us = run.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.us >= 0)
        std::printf("\ngoal: check + candidates per keystroke %.3f ms (goal < 0.2 ms) %s\n", reporter.us / 1000,
                    reporter.us < 200 ? "met" : "MISSED");
    benchmark::Shutdown();
    return 0;
}
