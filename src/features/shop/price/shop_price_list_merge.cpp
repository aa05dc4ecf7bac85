/*
 * Runs the merge one field at a time: a field is first checked for an edit against the base, then
 * either filled from the server's copy or kept and tested for a clash. Comparing, copying and
 * merging all go by the same string keys, so a name added to the field list also needs a branch in
 * the comparison and in the copying function. Nothing is read from or sent to the server here.
 */
#include "features/shop/price/shop_price_list_merge.h"

#include "core/text/shop_money.h"
#include "services/shop/price/shop_price_values.h"

#include <QSet>

namespace zk {

namespace shop_price_list_merge_detail {

// Makes the comparison of locations blind to order and repeats: [a, b] equals [b, a, a].
QSet<QString> setOf(const QStringList& ids) { return QSet<QString>(ids.begin(), ids.end()); }

}  // namespace shop_price_list_merge_detail

const QStringList& shopPriceListMergeFields() {
    static const QStringList fields{QStringLiteral("name"), QStringLiteral("adjust_bp"), QStringLiteral("round_to"),
                                    QStringLiteral("state"), QStringLiteral("locations")};
    return fields;
}

ShopPriceListFields shopPriceListFieldsOf(const ShopPriceList& list, const QString& currency) {
    ShopPriceListFields f;
    f.name = list.name;
    f.adjust = ShopPctInput::of(list.adjustBp);
    f.round = ShopMoney::input(list.roundTo, currency);
    f.on = list.state == 1;
    f.bound = list.locations;
    return f;
}

bool shopPriceListFieldChanged(const ShopPriceListFields& f, const ShopPriceList& list, const QString& field,
                               const QString& currency) {
    namespace d = shop_price_list_merge_detail;
    if (field == QLatin1String("name")) return f.name.trimmed() != list.name.trimmed();
    if (field == QLatin1String("adjust_bp")) return shopBpParse(f.adjust) != std::optional<qint64>(list.adjustBp);
    if (field == QLatin1String("round_to")) {
        const std::optional<QString> minor = ShopMoney::parse(f.round, currency);
        // The list's amount takes the same way through input text and parsing as a typed one, so
        // both sides have one form. !minor is tested by itself because two failed parses would
        // compare equal.
        const std::optional<QString> theirs = ShopMoney::parse(ShopMoney::input(list.roundTo, currency), currency);
        return !minor || minor != theirs;
    }
    if (field == QLatin1String("state")) return f.on != (list.state == 1);
    if (field == QLatin1String("locations")) return d::setOf(f.bound) != d::setOf(list.locations);
    // An unknown name reads as unchanged, so it could never be listed as a clash.
    return false;
}

void shopPriceListTakeTheirs(ShopPriceListFields& f, const ShopPriceList& t, const QString& field, const QString& currency) {
    if (field == QLatin1String("name")) f.name = t.name;
    else if (field == QLatin1String("adjust_bp")) f.adjust = ShopPctInput::of(t.adjustBp);
    else if (field == QLatin1String("round_to")) f.round = ShopMoney::input(t.roundTo, currency);
    else if (field == QLatin1String("state")) f.on = t.state == 1;
    else if (field == QLatin1String("locations")) f.bound = t.locations;
}

ShopPriceListMerged shopPriceListMerge(const ShopPriceList& base, const ShopPriceList& theirs,
                                       const ShopPriceListFields& mine, const QString& currency) {
    ShopPriceListMerged out{mine, {}};
    for (const QString& field : shopPriceListMergeFields()) {
        if (!shopPriceListFieldChanged(mine, base, field, currency)) {
            // Untouched here: whatever the other person saved stands.
            shopPriceListTakeTheirs(out.fields, theirs, field, currency);
            continue;
        }
        const bool theyChanged = shopPriceListFieldChanged(shopPriceListFieldsOf(theirs, currency), base, field, currency);
        // With base 10000, theirs 9000 and mine "95" (9500) the field clashes; with mine "90" both
        // made the same change and nothing is listed.
        if (theyChanged && shopPriceListFieldChanged(mine, theirs, field, currency)) out.clashes << field;
    }
    return out;
}

}  // namespace zk
