/*
 * Reads the points rules and writes single rules back. A reply's "rules" go one by one through
 * ShopPointsRule::fromJson, while the version is kept beside the list and is not part of a rule's
 * own JSON.
 */
#include "models/shop/common/shop_points.h"

#include "models/shop/common/shop_read.h"

#include <QRegularExpression>

namespace zk {

ShopPointsRule ShopPointsRule::fromJson(const Json& value) {
    const Json& m = shop_read::map(value);
    ShopPointsRule r;
    // The guard keeps the "PTS" default when the key is missing; an unconditional read would
    // overwrite it.
    if (shop_read::has(m, "asset")) r.asset = shop_read::str(shop_read::at(m, "asset"));
    const Json& kinds = shop_read::at(m, "kinds");
    if (kinds.is_array()) {
        // At most 18 digits fit into qint64, so the conversion below cannot overflow, and
        // anchoring refuses texts such as "2x".
        static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[-+]?\\d{1,18}")));
        for (const Json& k : kinds) {
            if (k.is_number_integer()) {
                r.kinds.append(k.get<qint64>());
                continue;
            }
            // Any other element goes through its text: a fraction does not parse.
            const QString t = shop_read::str(k);
            // An element that does not parse becomes 0 and is not dropped, so ["2", "x", 3] reads
            // as 2, 0, 3.
            r.kinds.append(digits.match(t).hasMatch() ? t.toLongLong() : 0);
        }
    }
    const Json& countries = shop_read::at(m, "countries");
    // Upper case gives "my" and "MY" the same stored form, which operator== relies on.
    if (countries.is_array())
        for (const Json& c : countries) r.countries.append(shop_read::str(c).toUpper());
    return r;
}

Json ShopPointsRule::toJson() const {
    Json kindList = Json::array();
    for (qint64 k : kinds) kindList.push_back(k);
    Json countryList = Json::array();
    for (const QString& c : countries) countryList.push_back(toStd(c));
    return Json{{"asset", toStd(asset)}, {"kinds", std::move(kindList)}, {"countries", std::move(countryList)}};
}

ShopPointsRules ShopPointsRules::fromJson(const Json& value) {
    const Json& m = shop_read::map(value);
    ShopPointsRules out;
    const Json& rules = shop_read::at(m, "rules");
    if (rules.is_array())
        for (const Json& r : rules) out.rules.append(ShopPointsRule::fromJson(r));
    out.version = shop_read::str(shop_read::at(m, "version"));
    return out;
}

QString shopKindLabelKey(qint64 kind) {
    switch (kind) {
    case 1: return QStringLiteral("shoppay_store_kind_1");
    case 2: return QStringLiteral("shoppay_store_kind_2");
    case 3: return QStringLiteral("shoppay_store_kind_3");
    default: return {};
    }
}

}  // namespace zk
