// The wallet's three costs a person waits for: the wallet password's key
// (Argon2id, 64 MiB, 3 passes, 4 lanes), goal under 1.5 s on two cores (run it
// under taskset -c 0,1); turning a recovery phrase into the five addresses of
// an account (PBKDF2, BIP-32, SLIP-10), goal under 50 ms; and checking a signed Solana transaction of the largest size (1,232
// bytes: decoding, two associated token accounts, the Ed25519 signature over
// big integers), goal under 5 ms. The goals are printed after the runs.
#include "platform/keys/key_derivation.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_keys.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_sol.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

using namespace zk::wallet;

const QByteArray kPhrase = "abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about";

// The vault key of a password and a 32-byte salt, as the wallet password derives it.
void passwordKey(benchmark::State& state) {
    const QByteArray password = QByteArrayLiteral("correct horse battery staple");
    const QByteArray salt(32, '\x5a');
    for (auto _ : state) benchmark::DoNotOptimize(zk::argon2idCompute(password, salt).size());
}

void phraseToAddresses(benchmark::State& state) {
    for (auto _ : state) {
        const SecureBytes seed = walletMnemonicToSeed(kPhrase);
        const WalletAddresses addresses = walletAddressesOf(seed.view());
        benchmark::DoNotOptimize(addresses.sol.size());
    }
}

// A token transfer that creates the recipient's account, signed by the sender.
SolanaTransferRequest tokenRequest() {
    SolanaTransferRequest r;
    r.network = QStringLiteral("solana");
    r.from = QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");
    r.to = QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb");
    r.mint = QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v");
    r.amount = QStringLiteral("2500000");
    r.decimals = 6;
    r.recentBlockhash = walletSolEncode(sha256("block"));
    r.cuPrice = QStringLiteral("1000");
    r.createAta = true;
    return r;
}

// The same message with a compute-budget instruction whose data fills the
// transaction to 1,232 bytes, signed again: every step of the check runs
// before the instruction rules stop at the filler.
QString fullSizeTransaction(const SecureBytes& key) {
    const QByteArray message = walletSolMessage(tokenRequest());
    const qsizetype base = 1 + 64 + message.size();
    // One more instruction: program index, no accounts, a 2-byte length and the data.
    const qsizetype data = 1232 - base - 1 - 1 - 2;
    QByteArray padded = message;
    // The instruction count sits after the header, the keys and the blockhash: raise it by one.
    const int keyCount = static_cast<unsigned char>(message[3]);
    const qsizetype countAt = 3 + 1 + keyCount * 32 + 32;
    padded[countAt] = static_cast<char>(padded[countAt] + 1);
    padded.append(static_cast<char>(keyCount - 1));  // the compute budget program is the last key
    padded.append('\0');
    padded.append(walletShortvecEncode(static_cast<quint16>(data)));
    padded.append(QByteArray(data, '\x07'));
    QByteArray tx = walletShortvecEncode(1);
    tx.append(ed25519Sign(key.view(), padded));
    tx.append(padded);
    return QString::fromLatin1(tx.toBase64());
}

void solanaCheckFullSize(benchmark::State& state) {
    const SecureBytes seed = walletMnemonicToSeed(kPhrase);
    const QString raw = fullSizeTransaction(walletSigningKey(seed.view(), u"sol", false));
    if (QByteArray::fromBase64(raw.toLatin1()).size() != 1232) state.SkipWithError("not 1,232 bytes");
    for (auto _ : state) benchmark::DoNotOptimize(walletSolanaSignedMatches(tokenRequest(), raw));
}

void solanaCheckTokenTransfer(benchmark::State& state) {
    const SecureBytes seed = walletMnemonicToSeed(kPhrase);
    const QString raw = walletSolSignTx(tokenRequest(), walletSigningKey(seed.view(), u"sol", false));
    for (auto _ : state) benchmark::DoNotOptimize(walletSolanaSignedMatches(tokenRequest(), raw));
}

class GoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median"))
                m_ms[run.run_name.function_name] = run.GetAdjustedRealTime() * 1e3 /
                                                   benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    void printGoals() const {
        std::printf("\ngoals (wall time per operation):\n");
        goal("wallet password key (Argon2id)", "passwordKey", 1500);
        goal("phrase to the five addresses", "phraseToAddresses", 50);
        goal("check of a 1,232-byte Solana transaction", "solanaCheckFullSize", 5);
        goal("check of a token transfer with account creation", "solanaCheckTokenTransfer", 5);
    }

private:
    void goal(const char* what, const std::string& name, double goalMs) const {
        const auto it = m_ms.find(name);
        if (it == m_ms.end()) return;
        std::printf("  %-50s %8.3f ms  (goal < %.0f ms)  %s\n", what, it->second, goalMs,
                    it->second < goalMs ? "met" : "MISSED");
    }
    std::map<std::string, double> m_ms;
};

}  // namespace

BENCHMARK(passwordKey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(phraseToAddresses)->Unit(benchmark::kMillisecond);
BENCHMARK(solanaCheckFullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(solanaCheckTokenTransfer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printGoals();
    benchmark::Shutdown();
    return 0;
}
