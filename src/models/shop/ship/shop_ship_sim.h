// A store's template list as the server answers it, and a shipping
// simulation: the basket lines sent, the destination, and the server's priced
// groups or the reason it would not deliver. The input checks of the
// simulation's fields sit here so the page and its line sheet share them.
#pragma once

#include "core/json.h"
#include "models/shop/ship/shop_ship_tpl.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct ShopShipTplList {
    QList<ShopShipTpl> tpls;  // in the server's order
    qint64 max = 0;           // the most templates the store may have; 0 when not sent

    static ShopShipTplList fromJson(const Json& value);
    // The template with that id, or none.
    std::optional<ShopShipTpl> find(const QString& tplid) const;
};

// One basket line; title and option text are shown only, never sent.
struct ShopShipSimLine {
    QString productid;
    QString skuid;
    QString productTitle;
    QString specText;
    QString qty = QStringLiteral("1");
    QString amount;  // empty: the server takes the current price

    // {"productid", "skuid", "qty", "amount"}.
    Json toJson() const;
    bool operator==(const ShopShipSimLine&) const = default;
};

// Lines of the basket that share one template, as the server priced them.
struct ShopShipGroup {
    QString name;  // empty when no template applied
    QString items = QStringLiteral("0");
    QString weightGrams = QStringLiteral("0");
    QString base = QStringLiteral("0");
    QString add = QStringLiteral("0");
    QString pack = QStringLiteral("0");
    QString fee = QStringLiteral("0");
    QString match;  // the template part that matched, shown as "shopship_match_" + match
    bool free = false;

    static ShopShipGroup fromJson(const Json& value);
};

struct ShopShipSimResult {
    bool ok = true;
    QString fee = QStringLiteral("0");
    QList<ShopShipGroup> groups;
    QString key;  // why not deliverable, e.g. "shop.not_deliverable"
    Json args = Json::object();

    static ShopShipSimResult fromJson(const Json& value);
    // The text of args' "why"; "" when absent.
    QString why() const;
};

struct ShopShipSimLimits {
    static constexpr int kLinesMax = 20;
    static constexpr int kDistanceMaxLen = 8;
    static constexpr qint64 kDistanceMax = 10000000;  // 10,000 km
    static constexpr int kPostcodeMaxLen = 16;
};

// The trimmed quantity when it is 1 to 9 ASCII digits with up to 3 fraction
// digits and not zero; else none.
std::optional<QString> shopShipSimQty(const QString& typed);
// "" for an empty input (the current price), else the amount in minor units;
// none when it does not parse in the currency.
std::optional<QString> shopShipSimAmount(const QString& typed, const QString& currency);
// The distance in whole metres from 0 to 10,000 km, as 1 to kDistanceMaxLen ASCII
// digits (leading zeros counted, as the field counts them); else none.
std::optional<qint64> shopShipSimDistance(const QString& typed);

// The destination sent: express {"country", "region1_id" ("0" when empty),
// "postcode" trimmed}, always; local {"distance_m"}, none without a valid distance.
std::optional<Json> shopShipSimDest(int delivery, const QString& country, const QString& region1Id,
                                    const QString& postcode, const QString& distance);
// The simulation body besides "platform": {"merchantid", "delivery", "lines", "dest"}.
Json shopShipSimBody(const QString& merchantid, int delivery, const QList<ShopShipSimLine>& lines, const Json& dest);

}  // namespace zk
