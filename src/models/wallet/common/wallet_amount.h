// Chain amounts are whole numbers of a token's smallest unit, of any size
// (78 digits and more), and never pass through floating point. Records carry
// them as canonical decimal texts (no leading zeros, "-" for negatives);
// arithmetic reads them into BigInt (core/text/big_int.h) in .cpp files.
// Prices are non-negative decimals (WalletDecimal); balance and price replies
// are read here.
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <optional>

namespace zk {

class WalletAmount {
public:
    // Ten to the power n, as canonical text.
    static QString pow10(int n);
    // A JSON integer (its decimal text) or a text of digits; anything else
    // (signs, reals, spaces, the empty text) fails with "wallet amount".
    static QString parseRaw(const Json& value);
    // As parseRaw, a leading minus allowed.
    static QString parseSigned(const Json& value);
    // A typed amount ("1.50" with 2 decimals gives "150"); none when it is not
    // a plain decimal number or is finer than the token's unit.
    static std::optional<QString> parse(const QString& text, int decimals);
    // The canonical form of an integer text (sign and digits); none otherwise.
    static std::optional<QString> canonical(const QString& integerText);
};

// An unscaled integer and a scale: value / 10^scale.
struct WalletDecimal {
    QString value = QStringLiteral("0");  // canonical integer text
    int scale = 0;

    // ^(-?)([0-9]+)(?:\.([0-9]+))?(?:[eE]([+-]?[0-9]+))?$ with |exponent| <= 400; none otherwise.
    static std::optional<WalletDecimal> parse(const QString& text);
    // A text or a finite number through parse; none for anything else or a negative result.
    static std::optional<WalletDecimal> fromJson(const Json& value);
    bool negative() const { return value.startsWith(QLatin1Char('-')); }
    // Trailing zeros of the fraction and a bare point dropped: "1.5", "150", "-0.5".
    QString toString() const;
    bool operator==(const WalletDecimal&) const = default;
};

// One token's balance on a network.
struct WalletBalance {
    QString contract;  // empty for the native coin
    QString amount;    // 0 or more
    std::optional<QString> pending{};  // signed; none for zero

    static WalletBalance fromJson(const Json& object);
    static QList<WalletBalance> listFromJson(const Json& value);
};

// Where the fiat rates come from.
struct WalletFx {
    QString source;
    QString name;
    QString url;
    QSet<QString> fiats;  // lower case

    static std::optional<WalletFx> fromJson(const Json& value);
};

// Prices by price id (WalletToken::coingecko), then by fiat code as sent.
struct WalletPrices {
    QMap<QString, QMap<QString, WalletDecimal>> prices;
    std::optional<WalletFx> fx;

    static WalletPrices fromJson(const Json& value);
    std::optional<WalletDecimal> priceOf(const QString& priceId, const QString& fiat) const;
};

}  // namespace zk
