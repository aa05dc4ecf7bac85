/*
 * Turns route data and a loaded product detail into decisions for the product page, without
 * keeping state between calls. Route values become an argument set, whose two required ids valid()
 * checks. Once a detail is there, the location rules settle which store location applies, with the
 * automatic choice falling back on the default one.
 */
#include "features/shop/product/shop_product_rules.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

namespace zk {

namespace shop_product_rules_detail {

QString argOf(const std::any& arguments, const QMap<QString, QString>& params, const QString& key) {
    // The pointer form of any_cast yields null for another type or an empty any, so nothing
    // throws. A key present in the map wins even when its value is empty; the route's parameters
    // are not asked then.
    if (const auto* map = std::any_cast<QVariantMap>(&arguments); map && map->contains(key))
        return map->value(key).toString();
    if (const auto* json = std::any_cast<Json>(&arguments); json && json->is_object() && json->contains(toStd(key)))
        return shop_read::str(json->at(toStd(key)));
    return params.value(key);
}

}  // namespace shop_product_rules_detail

ShopProductArgs ShopProductArgs::of(const std::any& arguments, const QMap<QString, QString>& params) {
    namespace d = shop_product_rules_detail;
    return {d::argOf(arguments, params, QStringLiteral("merchantid")), d::argOf(arguments, params, QStringLiteral("productid")),
            d::argOf(arguments, params, QStringLiteral("locationid"))};
}

// The location is left out of the check, as it may be empty.
bool ShopProductArgs::valid() const { return shopIdValid(merchantid) && shopIdValid(productid); }

ShopAutoLoc shopDetailAutoLoc(const ShopProductDetail& detail) {
    if (!detail.locationid.isEmpty()) {
        for (const ShopDetailLoc& l : detail.locations)
            if (l.locationid == detail.locationid) return {ShopAutoLoc::Kind::adopt, detail.locationid};
        // The detail names a location its own list lacks: no id is handed back.
        return {ShopAutoLoc::Kind::keep, {}};
    }
    if (!detail.locations.isEmpty()) return {ShopAutoLoc::Kind::pick, shopDetailDefaultLoc(detail.locations, {})};
    return {ShopAutoLoc::Kind::none, {}};
}

QString shopDetailDefaultLoc(const QList<ShopDetailLoc>& locations, const QString& preferred) {
    if (locations.isEmpty()) return {};
    if (!preferred.isEmpty())
        for (const ShopDetailLoc& l : locations)
            if (l.locationid == preferred) return preferred;
    const ShopDetailLoc* nearest = nullptr;
    for (const ShopDetailLoc& l : locations)
        if (l.distance && (!nearest || l.distance->m < nearest->distance->m)) nearest = &l;
    return nearest ? nearest->locationid : locations.first().locationid;
}

QString shopAftersaleText(const Json& aftersale) {
    namespace rd = shop_read;
    const Json& m = rd::map(aftersale);
    const qint64 policy = rd::integer(rd::at(m, "policy"));
    const Json& daysValue = rd::at(m, "days");
    // A null days value reads as "0", so the text's placeholder is filled.
    const QString days = daysValue.is_null() ? QStringLiteral("0") : rd::str(daysValue);
    const QString note = rd::str(rd::at(m, "note"));
    QString text = policy == 1   ? trCountOf(QStringLiteral("shopp_as_days_text"), {{QStringLiteral("n"), days}})
                   : policy == 2 ? trCountOf(QStringLiteral("shopp_as_days_text_2"), {{QStringLiteral("n"), days}})
                                 : tr(QStringLiteral("shopp_as_policy_0"));
    if (!note.isEmpty()) text += QStringLiteral(" · ") + note;
    return text;
}

bool shopProductAddableAtOnce(const ShopProductDetail& detail) {
    return detail.skus.size() == 1 && detail.optgroups.isEmpty() && detail.inputs.isEmpty() && !detail.combo;
}

}  // namespace zk
