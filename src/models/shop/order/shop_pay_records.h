// What the server says about paying a checkout: the checkout, its orders, the
// pay rows of an order with the buyer's paid claim, and the answers of the
// payment calls (a crypto quote, a submitted transaction, a QR target). Read
// leniently by static readers that never fail; amounts of a chain stay decimal
// texts of up to 78 digits, compared as BigInt, never as a double.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_cart.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// Pay method codes of the shop.
namespace shop_pay_method {
inline constexpr int kBalance = 1;
inline constexpr int kPoints = 2;
inline constexpr int kCrypto = 3;
inline constexpr int kOffline = 4;
inline constexpr int kQr = 5;
}  // namespace shop_pay_method

// Pay row states.
namespace shop_pay_state {
inline constexpr int kOpen = 1;
inline constexpr int kPaid = 3;  // 3 to 5
inline constexpr int kQuoted = 6;
inline constexpr int kConfirming = 7;
inline constexpr int kShort = 8;
inline constexpr int kClosed = 9;
inline constexpr int kClaimWaits = 10;
inline constexpr int kClaimVerifying = 11;
}  // namespace shop_pay_state

struct ShopPayClaimQr {
    qint64 kind = 0;
    QString label;
    QString payee;
    bool changed = false;
    bool gone = false;

    static ShopPayClaimQr fromJson(const Json& value);
    bool operator==(const ShopPayClaimQr&) const = default;
};

struct ShopPayClaim {
    bool hasShot = false;
    int n = 0;  // 0..99
    QList<qint64> timesMs;
    std::optional<ShopPayClaimQr> qr;

    static ShopPayClaim fromJson(const Json& value);
    bool operator==(const ShopPayClaim&) const = default;
};

struct ShopPayRow {
    QString received;  // minor units, 1 to 78 digits, else ""
    QString need;
    QString symbol;
    int decimals = -1;  // -1: unknown
    QString payTo;
    qint64 quoteExpireMs = 0;
    std::optional<ShopPayClaim> claim;
    QString payid;
    QString networkid;
    QString tokenid = QStringLiteral("0");
    QString intentid;
    int kind = 1;  // 1 a payment the buyer makes, 2 a points offset
    int method = 0;
    int state = 1;
    qint64 deadlineMs = 0;
    qint64 confirms = 0;
    qint64 confirmNeed = 0;
    std::optional<ShopAmount> due;

    static ShopPayRow fromJson(const Json& value);
    bool operator==(const ShopPayRow&) const = default;
};

struct ShopPayOrder {
    QString orderid;
    QString no;
    QString merchantid;
    QString locationid = QStringLiteral("0");
    QString sub;
    ShopCartStore store;
    int method = 0;
    int state = 0;
    qint64 payState = 0;  // as the server sends it
    qint64 deadlineMs = 0;
    std::optional<ShopAmount> payable;
    QList<ShopPayRow> rows;

    static ShopPayOrder fromJson(const Json& value);
    // "merchantid:locationid", the key of the payment hints.
    QString key() const { return merchantid + QLatin1Char(':') + locationid; }
};

struct ShopPayCheckout {
    QString checkoutid;
    int state = 0;     // 1 to 5; 4 all paid, 5 closed
    int ptsState = 0;  // 2 pending, 3 paid, 4 failed, else not yet paid
    qint64 expireMs = 0;
    std::optional<ShopAmount> ptsTotal;
    QList<ShopPayOrder> orders;

    static ShopPayCheckout fromJson(const Json& value);
    bool hasPoints() const;
};

struct ShopCryptoQuote {
    QString intentid;
    QString payTo;
    QString amount;  // minor units, no leading zero, at most 78 digits
    QString symbol;
    int decimals = 0;  // 0..30
    qint64 expireMs = 0;
    qint64 confirmNeed = 0;

    // None unless intent and address are set, the amount is positive and the decimals fit.
    static std::optional<ShopCryptoQuote> fromJson(const Json& value);
    BigInt value() const;
    bool operator==(const ShopCryptoQuote&) const = default;
};

struct ShopCryptoSubmitRes {
    int state = 0;
    QString received = QStringLiteral("0");
    QString need = QStringLiteral("0");

    static ShopCryptoSubmitRes fromJson(const Json& value);
    bool operator==(const ShopCryptoSubmitRes&) const = default;
};

struct ShopQrView {
    qint64 kind = 0;
    int decimals = 0;
    QString label;
    QString payee;
    QString content;
    QString currency;
    QString amount = QStringLiteral("0");
    bool nameMismatch = false;

    static ShopQrView fromJson(const Json& value);
    ShopAmount money() const;
    bool operator==(const ShopQrView&) const = default;
};

// A chain amount: 1 to 78 ASCII digits (leading zeros kept).
bool shopChainDigits(const QString& text);

}  // namespace zk
