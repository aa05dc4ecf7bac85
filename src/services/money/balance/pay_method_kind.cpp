/*
 * Builds the values that name a payment method and compares, hashes and prints them. The factories
 * fill the fields their kind uses and leave the others at their defaults; asset and token first
 * translate a balance or wallet record and then go through the same factories. Equality, hashing
 * and text each switch on the kind and read the same fields, so a field added to a kind has to be
 * added to all three.
 */
#include "services/money/balance/pay_method_kind.h"

#include <QHash>

namespace zk {

PayMethodKind PayMethodKind::balance(QString asset) {
    PayMethodKind k{PayKind::balance};
    k.assetCode = std::move(asset);
    return k;
}

PayMethodKind PayMethodKind::bank(QString logo, QString bankName) {
    PayMethodKind k{PayKind::bank};
    k.logo = std::move(logo);
    k.bankName = std::move(bankName);
    return k;
}

PayMethodKind PayMethodKind::qr(int qrKind) {
    PayMethodKind k{PayKind::qr};
    k.qrKind = qrKind;
    return k;
}

PayMethodKind PayMethodKind::crypto(QString symbol, std::optional<WalletNetwork> network, bool generic) {
    PayMethodKind k{PayKind::crypto};
    k.symbol = std::move(symbol);
    k.network = std::move(network);
    k.generic = generic;
    return k;
}

PayMethodKind PayMethodKind::asset(const BalanceAsset& a) {
    // The asset's code is dropped here, so two assets of kind 2 with different codes give equal
    // values.
    if (a.kind == 2) return points();
    return balance(a.asset);
}

PayMethodKind PayMethodKind::token(const WalletToken& t, const WalletNetwork& network) {
    return crypto(t.symbol, network, t.user == 2);
}

// Reads the two fields and not the kind. Only the name is trimmed: a name of blanks alone does not
// count, while a logo of one blank does.
bool PayMethodKind::card() const { return !logo.isEmpty() || !bankName.trimmed().isEmpty(); }

QString PayMethodKind::text() const {
    switch (kind) {
    case PayKind::balance: return QStringLiteral("PayKindBalance(%1)").arg(assetCode);
    case PayKind::points: return QStringLiteral("PayKindPoints()");
    case PayKind::bank: return QStringLiteral("PayKindBank(%1, %2)").arg(bankName, logo);
    case PayKind::qr: return QStringLiteral("PayKindQr(%1)").arg(qrKind);
    case PayKind::crypto:
        // The three texts go into one arg call, which replaces in a single pass, so a symbol that
        // itself contains "%2" is left as it is.
        return QStringLiteral("PayKindCrypto(%1, %2, generic: %3)")
            .arg(symbol, network ? network->key : QStringLiteral("null"),
                 generic ? QStringLiteral("true") : QStringLiteral("false"));
    case PayKind::wallet: return QStringLiteral("PayKindWallet()");
    case PayKind::offline: return QStringLiteral("PayKindOffline()");
    case PayKind::platformCode: return QStringLiteral("PayKindPlatformCode()");
    }
    return {};
}

bool PayMethodKind::operator==(const PayMethodKind& o) const {
    if (kind != o.kind) return false;
    switch (kind) {
    case PayKind::balance: return assetCode == o.assetCode;
    case PayKind::bank: return logo == o.logo && bankName == o.bankName;
    case PayKind::qr: return qrKind == o.qrKind;
    case PayKind::crypto:
        // The has_value comparison must come first: once it holds, a set network here means one is
        // set in o too, so reading o.network is valid.
        return symbol == o.symbol && network.has_value() == o.network.has_value() &&
               (!network || network->key == o.network->key) && generic == o.generic;
    default: return true;
    }
}

size_t qHash(const PayMethodKind& k, size_t seed) {
    size_t h = ::qHash(int(k.kind), seed);
    switch (k.kind) {
    case PayKind::balance: return ::qHash(k.assetCode, h);
    case PayKind::bank: return ::qHash(k.bankName, ::qHash(k.logo, h));
    case PayKind::qr: return ::qHash(k.qrKind, h);
    case PayKind::crypto:
        h = ::qHash(k.symbol, h);
        // Whether a network is set is hashed before its key, so a missing network and one with an
        // empty key feed different input, just as equality tells them apart.
        h = ::qHash(k.network ? k.network->key : QString(), ::qHash(k.network.has_value(), h));
        return ::qHash(k.generic, h);
    default: return h;
    }
}

QString payMethodQrAsset(int qrKind) {
    static const char* const names[] = {"wechat", "alipay", "tng", "duitnow", "grabpay"};
    // The number is 1-based and the table 0-based: 3 reads names[2] and gives
    // "assets/paymethod/tng.svg". The range check keeps 0 and larger numbers out of the table.
    if (qrKind < 1 || qrKind > 5) return {};
    return QStringLiteral("assets/paymethod/") + QLatin1String(names[qrKind - 1]) + QStringLiteral(".svg");
}

}  // namespace zk
