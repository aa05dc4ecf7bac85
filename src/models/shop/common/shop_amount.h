// An amount of a fiat currency, a balance asset (points among them) or a crypto
// token: an integer of minor units carried as decimal text with its decimals.
// Never a double; sums are formed only within one unit.
#pragma once

#include "core/json.h"
#include "core/text/big_int.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct ShopAmount {
    QString asset;    // balance asset code, "PTS" for points
    QString fiat;     // currency code
    QString network;  // crypto network id
    QString token;
    QString symbol;
    QString amount = QStringLiteral("0");  // kept as received; checked when used
    int decimals = 0;

    // None unless value is a map.
    static std::optional<ShopAmount> maybe(const Json& value);
    static ShopAmount ofFiat(const QString& minor, const QString& currency);
    Json toJson() const;
    ShopAmount withAmount(const BigInt& value) const;

    // The amount when it is an optional minus and 1 to 40 ASCII digits.
    std::optional<BigInt> value() const;
    // "a:<asset>", "c:<network>:<token>" or "f:<fiat>", tested in that order.
    QString unit() const;
    bool isPoints() const { return !asset.isEmpty(); }
    bool isCrypto() const { return !network.isEmpty(); }

    bool operator==(const ShopAmount&) const = default;
};

// One total per unit, in the order the units are first met; unreadable amounts skipped.
QList<ShopAmount> shopAmountSums(const QList<ShopAmount>& amounts);
// "12.5 points", "3 GEM", "0.01 ETH", "-MYR 12.50"; "" for an unreadable amount.
QString shopAmountString(const ShopAmount& amount);
// What is taken off, to be shown as one signed amount ("-20 points", "-MYR 5.00"):
// the amount with its sign turned; an unreadable one as it is.
ShopAmount shopTakenOff(const ShopAmount& amount);

}  // namespace zk
