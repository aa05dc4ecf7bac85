// Raw Solana transactions as the vault returns them, checked against a request.
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_sol.h"
#include "fuzz_util.h"

namespace zk::wallet::fuzz_sol {

// The requests the seeds were signed for (tests/platform/wallet_core/wallet_sol_test.cpp).
SolanaTransferRequest request(int kind) {
    // Kind 0 is a native transfer, 1 a token transfer, and 2 a token transfer that also sets
    // createAta. Amounts are in the smallest unit: 1500000 at 9 decimals is 0.0015, and 2500000 at
    // 6 decimals is 2.5.
    SolanaTransferRequest r;
    r.network = QStringLiteral("solana");
    r.from = QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");
    r.to = QStringLiteral("Hh8QwFUA6MtVu1qAoq12ucvFHNwCcVTV7hpWjeY1Hztb");
    r.amount = QStringLiteral("1500000");
    r.decimals = 9;
    r.recentBlockhash = QStringLiteral("5wbD6GsVBReHetMUw17QcNne8BjB1xSKRoU4JYpafEx5");
    r.cuPrice = QStringLiteral("1000");
    if (kind > 0) {
        r.mint = QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v");
        r.decimals = 6;
        r.amount = QStringLiteral("2500000");
        r.createAta = kind == 2;
    }
    return r;
}

}  // namespace zk::wallet::fuzz_sol

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using namespace zk::wallet;
    const QString raw = fuzz::textOf(data, size);
    try {
        const WalletSolTx tx = walletSolDecodeTx(raw);
        // Read-only signers are a part of the required signers, and each required signer needs an
        // account key, so these counts bound one another.
        ZK_FUZZ_CHECK(tx.readonlySigned <= tx.requiredSignatures);
        ZK_FUZZ_CHECK(tx.accountKeys.size() >= tx.requiredSignatures);
        // A program must be among the transaction's own account keys.
        for (const WalletSolInstruction& ins : tx.instructions) ZK_FUZZ_CHECK(tx.accountKeys.contains(ins.programId));
    } catch (const WalletFormatError& e) {
        ZK_FUZZ_CHECK(e.message().startsWith(QLatin1String("sol tx: ")));
    }
    // All three kinds meet the same text, so a transaction made for one is also held against the
    // other two.
    for (int kind = 0; kind < 3; ++kind) {
        const std::optional<QString> reason = walletSolanaSignedMatches(fuzz_sol::request(kind), raw);
        // A match must carry exactly one signature. The decode is outside a try, so a matched text
        // that cannot be decoded ends the run.
        if (!reason) ZK_FUZZ_CHECK(walletSolDecodeTx(raw).signatures.size() == 1);
    }
    try {
        WalletSignedTx::checked(QStringLiteral("solana"), QStringLiteral("sol"), raw);
    } catch (const WalletFormatError&) {
    }
    return 0;
}
