// Raw Bitcoin transactions as the vault returns them, checked against a request.
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_error.h"
#include "fuzz_util.h"

namespace zk::wallet::fuzz_btc {

// The request the seeds were signed for (tests/platform/wallet_core/wallet_btc_test.cpp).
BitcoinTransferRequest request() {
    // The plan is worked out from the request itself, so each field it may draw on is filled in
    // before the last line.
    BitcoinTransferRequest r;
    r.network = QStringLiteral("bitcoin");
    r.from = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
    r.to = QStringLiteral("bc1p0xlxvlhemja6c4dqv22uapctqupfhlxm9h8z3k2e72q4k9hcz7vqzk5jj0");
    r.amount = QStringLiteral("60000");
    r.feeRate = 10;
    // The coins hold 50000 + 30000 + 20000 = 100000 against an amount of 60000, so no single coin
    // covers it. The second id is in upper case, the other two in lower case.
    r.utxos = {{QStringLiteral("ca978112ca1bbdcafac231b39a23dc4da786eff8147c4e72b9807785afee48bb"), 0, QStringLiteral("50000")},
               {QStringLiteral("3E23E8160039594A33894F6564E1B1348BBD7A0088D42C4ACB73EEAED59C009D"), 3, QStringLiteral("30000")},
               {QStringLiteral("2e7d2c03a9507ae265ecf5b5356885a53393a2029d241394997265a1a25aefc6"), 1, QStringLiteral("20000")}};
    return r.withPlan(walletBtcPlanTx(r).plan);
}

}  // namespace zk::wallet::fuzz_btc

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using namespace zk::wallet;
    // One trimmed text goes to all the readers below, so white space around a seed does not
    // matter.
    const QString raw = fuzz::textOf(data, size).trimmed();
    try {
        const WalletBtcTx tx = walletBtcDecode(raw);
        ZK_FUZZ_CHECK(!tx.inputs.isEmpty() && !tx.outputs.isEmpty());
        // Writing it out again gives the same transaction and the same id.
        const WalletBtcTx again = walletBtcDecode(hexEncode(walletBtcSerialize(tx)));
        // The id alone would not show a difference in the stripped form's own field, so both are
        // compared.
        ZK_FUZZ_CHECK(again.txid() == tx.txid());
        ZK_FUZZ_CHECK(again.stripped == tx.stripped);
    } catch (const WalletFormatError& e) {
        // A refusal must carry the decoder's own prefix; an exception of another type leaves the
        // harness and ends the run.
        ZK_FUZZ_CHECK(e.message().startsWith(QLatin1String("btc tx: ")));
    }
    const std::optional<QString> reason = walletBitcoinSignedMatches(fuzz_btc::request(), raw);
    // No reason means the transaction matched. This decode stands outside a try, so a match on
    // text that the decoder refuses also ends the run.
    if (!reason) ZK_FUZZ_CHECK(walletBtcDecode(raw).locktime == 0);
    try {
        WalletSignedTx::checked(QStringLiteral("bitcoin"), QStringLiteral("btc"), raw);
    } catch (const WalletFormatError&) {
    }
    return 0;
}
