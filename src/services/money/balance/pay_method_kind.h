// How a payment is made or received, reduced to what is needed to draw it: a
// balance asset, points, a bank card, an outside service's payment QR code, a
// crypto token, crypto in general, offline, or the platform's own payment code.
// Values: two kinds are equal when they are of one kind with equal fields (a
// token's network only by its key).
#pragma once

#include "models/money/balance/balance_records.h"
#include "models/wallet/common/wallet_config.h"

#include <QString>

#include <optional>

namespace zk {

enum class PayKind { balance, points, bank, qr, crypto, wallet, offline, platformCode };

struct PayMethodKind {
    PayKind kind = PayKind::wallet;
    QString assetCode{};  // balance
    QString logo{};       // bank: the logo's address, may be empty
    QString bankName{};   // bank
    int qrKind = 0;     // qr: the outside service, 0 when unknown
    QString symbol{};     // crypto
    std::optional<WalletNetwork> network{};  // crypto
    bool generic = false;  // crypto: added by the user and not reviewed

    static PayMethodKind balance(QString asset);
    static PayMethodKind points() { return {PayKind::points}; }
    static PayMethodKind bank(QString logo, QString bankName);
    static PayMethodKind qr(int qrKind);
    static PayMethodKind crypto(QString symbol, std::optional<WalletNetwork> network, bool generic = false);
    static PayMethodKind wallet() { return {PayKind::wallet}; }
    static PayMethodKind offline() { return {PayKind::offline}; }
    static PayMethodKind platformCode() { return {PayKind::platformCode}; }

    // Points for an asset of kind 2, else the asset's code.
    static PayMethodKind asset(const BalanceAsset& a);
    static PayMethodKind token(const WalletToken& t, const WalletNetwork& network);

    // A bank kind that names a bank (a logo or a non-blank name).
    bool card() const;
    // "PayKindBalance(MYR)", "PayKindCrypto(USDT, tron, generic: false)", ...
    QString text() const;

    bool operator==(const PayMethodKind& o) const;
};

size_t qHash(const PayMethodKind& k, size_t seed = 0);

// "assets/paymethod/<name>.svg" for the outside services the app has a picture
// of; empty for any other number.
QString payMethodQrAsset(int qrKind);

}  // namespace zk
