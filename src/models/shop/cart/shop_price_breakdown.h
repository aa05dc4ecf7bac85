// The server's price of one line and how it was reached: the base price and
// its source, each price rule that changed it, the additions, the quantity,
// the line total, the points price, the list price and the member hint. The
// quote and the price simulation both answer it; it is read only. Amounts are
// integer texts of minor units in "currency"; nothing here is computed.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// One price rule the server applied, with the unit price before and after it.
struct ShopBreakRule {
    QString ruleid;
    QString name;
    QString before;
    QString after;

    static ShopBreakRule fromJson(const Json& value);
    bool operator==(const ShopBreakRule&) const = default;
};

// One addition to the unit price: its kind, id, name, amount per piece, pieces and total.
struct ShopBreakAdd {
    QString kind;
    QString id;
    QString name;  // may be empty
    QString each;
    QString n;
    QString amount;

    static ShopBreakAdd fromJson(const Json& value);
    bool operator==(const ShopBreakAdd&) const = default;
};

struct ShopPriceBreakdown {
    QString line;                             // the whole quantity's price in minor units, "" when not sent
    QString currency;                         // "" when not sent
    QString baseSrc = QStringLiteral("sku");  // where the base price came from
    QString basePrice;
    QList<ShopBreakRule> rules;
    QString unitPrice;  // after the rules
    QList<ShopBreakAdd> adds;
    QString perUnit;  // after the additions
    QString qty = QStringLiteral("1");
    QString unit;  // unit code of the quantity, may be empty
    // Both set exactly when "points" is a map; each "" when that key is missing.
    std::optional<QString> pointsPerUnit;
    std::optional<QString> pointsLine;
    std::optional<QString> listPrice;  // absent when missing or null
    bool memberHint = false;
    qint64 slotN = 0;  // time slots the line covers
    Json raw = Json::object();

    // Any value; a non-map reads as an empty breakdown.
    static ShopPriceBreakdown fromJson(const Json& value);
    bool operator==(const ShopPriceBreakdown& o) const { return raw == o.raw; }
};

}  // namespace zk
