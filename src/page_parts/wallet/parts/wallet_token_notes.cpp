/*
 * Chooses the wording for bridged tokens from the bridge code and the symbol. An empty bridge
 * means not bridged and yields no text; an unlisted code gets the "other" wording. The note also
 * depends on whether walletTokenIssuer knows the symbol.
 */
#include "page_parts/wallet/parts/wallet_token_notes.h"

#include "core/translator.h"

namespace zk {

QString walletTokenIssuer(const QString& symbol) {
    const QString upper = symbol.toUpper();
    if (upper == QLatin1String("USDT")) return QStringLiteral("Tether");
    if (upper == QLatin1String("USDC")) return QStringLiteral("Circle");
    return {};
}

QString walletBridgeLabel(const QString& bridge) {
    if (bridge.isEmpty()) return {};
    if (bridge == QLatin1String("binance")) return zk::tr(QStringLiteral("wallet_bridge_binance"));
    if (bridge == QLatin1String("usdt0")) return zk::tr(QStringLiteral("wallet_bridge_usdt0"));
    return zk::tr(QStringLiteral("wallet_bridge_other"));
}

std::optional<QString> walletBridgeNote(const WalletToken& token) {
    if (token.bridge.isEmpty()) return std::nullopt;
    QString key = QStringLiteral("wallet_bridge_note_other");
    if (token.bridge == QLatin1String("binance")) key = QStringLiteral("wallet_bridge_note_binance");
    if (token.bridge == QLatin1String("usdt0")) key = QStringLiteral("wallet_bridge_note_usdt0");
    const QString issuer = walletTokenIssuer(token.symbol);
    // Without a known issuer the key gains a suffix and only the symbol is filled in: DAI over
    // "usdt0" uses "wallet_bridge_note_usdt0_generic". Each note key therefore needs both
    // translations.
    if (issuer.isEmpty()) return zk::tr(key + QStringLiteral("_generic"), {{QStringLiteral("symbol"), token.symbol}});
    return zk::tr(key, {{QStringLiteral("symbol"), token.symbol}, {QStringLiteral("issuer"), issuer}});
}

}  // namespace zk
