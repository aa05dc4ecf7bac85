/*
 * Builds a transaction's explorer link in two stages, after checking that the id has the form used
 * by the network's family. The network's own explorer address is tried first, and a built-in table
 * serves when that address is not a plain https one. The id is appended unescaped in both stages,
 * so the form check has to stay ahead of them.
 */
#include "models/wallet/common/wallet_tx_url.h"

#include <QMap>
#include <QRegularExpression>
#include <QUrl>

namespace zk {

std::optional<QString> walletTxUrl(const WalletConfig& config, const WalletNetwork& network, const QString& txid) {
    static const QRegularExpression evmId(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{64}")));
    static const QRegularExpression solId(
        QRegularExpression::anchoredPattern(QStringLiteral("[1-9A-HJ-NP-Za-km-z]{86,88}")));
    static const QRegularExpression hexId(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{64}")));
    const QString& family = network.family;
    // Families other than evm and sol, unknown ones included, take the bare 64-digit hex form; an
    // id with 0x fits only evm.
    const QRegularExpression& form =
        family == QLatin1String("evm") ? evmId : family == QLatin1String("sol") ? solId : hexId;
    if (!form.match(txid).hasMatch()) return std::nullopt;
    // Any value other than exactly "mainnet" counts as a test net.
    const bool testnet = config.network != QLatin1String("mainnet");
    const QString suffix = family == QLatin1String("sol") && testnet ? QStringLiteral("?cluster=devnet") : QString();
    QString base = network.explorer.trimmed();
    const QUrl url(base, QUrl::StrictMode);
    if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() && !url.hasQuery()) {
        const QString path = url.path();
        // An address with a path or fragment is taken as a ready prefix: one ending in "/tx" gets
        // "/" and the id, one ending in "/tx/" just the id.
        if ((!path.isEmpty() && path != QLatin1String("/")) || url.hasFragment())
            return base + (base.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + txid + suffix;
        // Only a bare host gets here, so the family's path is added, and dropping the slash avoids
        // a double one.
        if (base.endsWith(QLatin1Char('/'))) base.chop(1);
        if (family == QLatin1String("tron")) return base + QStringLiteral("/#/transaction/") + txid;
        return base + QStringLiteral("/tx/") + txid + suffix;
    }
    static const QMap<QString, QString> table{
        {QStringLiteral("tron:mainnet"), QStringLiteral("https://tronscan.org/#/transaction/")},
        {QStringLiteral("tron:testnet"), QStringLiteral("https://nile.tronscan.org/#/transaction/")},
        {QStringLiteral("evm:1"), QStringLiteral("https://etherscan.io/tx/")},
        {QStringLiteral("evm:42161"), QStringLiteral("https://arbiscan.io/tx/")},
        {QStringLiteral("evm:11155111"), QStringLiteral("https://sepolia.etherscan.io/tx/")},
        {QStringLiteral("evm:421614"), QStringLiteral("https://sepolia.arbiscan.io/tx/")},
        {QStringLiteral("btc:mainnet"), QStringLiteral("https://mempool.space/tx/")},
        {QStringLiteral("btc:testnet"), QStringLiteral("https://mempool.space/testnet4/tx/")},
        {QStringLiteral("sol:mainnet"), QStringLiteral("https://explorer.solana.com/tx/")},
        {QStringLiteral("sol:testnet"), QStringLiteral("https://explorer.solana.com/tx/")},
    };
    // For evm the chain id alone picks the entry, whatever config.network says: 42161 gives
    // "evm:42161". Other families combine name and net, as in "btc:testnet".
    const QString key = family == QLatin1String("evm")
                            ? QStringLiteral("evm:") + QString::number(network.chainId)
                            : family + (testnet ? QStringLiteral(":testnet") : QStringLiteral(":mainnet"));
    const auto it = table.constFind(key);
    if (it == table.constEnd()) return std::nullopt;
    return *it + txid + suffix;
}

}  // namespace zk
