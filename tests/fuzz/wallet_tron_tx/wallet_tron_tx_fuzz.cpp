// Signed Tron transactions (JSON) as the vault returns them, checked against a request.
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_tron.h"
#include "fuzz_util.h"

namespace zk::wallet::fuzz_tron {

// The requests the seeds were signed for (tests/platform/wallet_core/wallet_tron_test.cpp).
TronTransferRequest request(bool token) {
    // The flag switches amount, fee limit and contract together: the native transfer has fee limit
    // 0 and no contract, the token transfer 30000000 and a contract.
    TronTransferRequest r;
    r.from = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
    r.to = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
    r.amount = token ? QStringLiteral("3000000") : QStringLiteral("12500000");
    r.feeLimit = token ? QStringLiteral("30000000") : QStringLiteral("0");
    if (token) r.contract = QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t");
    return r;
}

}  // namespace zk::wallet::fuzz_tron

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using namespace zk::wallet;
    const QString raw = fuzz::textOf(data, size);
    // The answers are dropped; what counts is that neither comparison throws, whatever the text.
    for (const bool token : {false, true}) walletTronSignedMatches(fuzz_tron::request(token), raw);
    try {
        const WalletSignedTx tx = WalletSignedTx::checked(QStringLiteral("tron"), QStringLiteral("tron"), raw);
        // An accepted Tron transaction must give a JSON object as its payload.
        ZK_FUZZ_CHECK(tx.payload().is_object());
    } catch (const WalletFormatError& e) {
        // Refusals here must start with the wallet prefix, and an exception of another type ends
        // the run.
        ZK_FUZZ_CHECK(e.message().startsWith(QLatin1String("wallet.")));
    }
    return 0;
}
