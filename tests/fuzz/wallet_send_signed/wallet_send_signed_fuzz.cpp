// The send page's reading of outside texts: a signed Tron transaction tied to
// its request (id, bytes, signature), the local transaction id of each family's
// raw form, and the explorer link of a configured base and an id.
#include "features/wallet/send/wallet_send_rules.h"
#include "fuzz_util.h"

namespace zk::fuzz_send_signed {

wallet::TronTransferRequest request(bool token) {
    wallet::TronTransferRequest r;
    r.from = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
    r.to = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
    r.amount = token ? QStringLiteral("3000000") : QStringLiteral("12500000");
    r.feeLimit = token ? QStringLiteral("30000000") : QStringLiteral("0");
    if (token) r.contract = QStringLiteral("TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t");
    return r;
}

}  // namespace zk::fuzz_send_signed

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QString text = fuzz::textOf(data, size);
    for (const bool token : {false, true}) {
        walletTronSignedTied(fuzz_send_signed::request(token), text);
        ZK_FUZZ_CHECK(walletSignedMismatch(wallet::WalletSignRequest(fuzz_send_signed::request(token)), text).has_value() ||
                      walletTronSignedTied(fuzz_send_signed::request(token), text));
    }
    for (const char* family : {"evm", "tron", "btc", "sol"}) walletLocalTxid(QString::fromLatin1(family), text);
    WalletConfig config;
    config.network = QStringLiteral("mainnet");
    WalletNetwork network;
    network.explorer = text;
    for (const char* family : {"evm", "tron", "btc", "sol"}) {
        network.family = QString::fromLatin1(family);
        const QString id = network.family == QLatin1String("evm") ? QStringLiteral("0x") + QString(64, QLatin1Char('a'))
                                                                  : QString(64, QLatin1Char('a'));
        if (const std::optional<QString> url = walletTxUrl(config, network, id)) ZK_FUZZ_CHECK(url->startsWith(QLatin1String("https://")));
        ZK_FUZZ_CHECK(!walletTxUrl(config, network, text + QStringLiteral("\"<")).has_value());
    }
    return 0;
}
