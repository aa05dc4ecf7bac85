/*
 * Works out what the shipping slot shows from a product's delivery bits, capabilities, chosen
 * template ids and SKUs, together with the store's templates. The functions are independent of
 * each other except that shopShipSlotWarnings adds the result of shopShipWeightMissing to the
 * product's own codes. A template id of "0" stands for no choice throughout.
 */
#include "models/shop/ship/shop_ship_slot.h"

#include "core/translator.h"

#include <QSet>

namespace zk {

ShopShipSlotModes ShopShipSlotModes::of(const ShopProductEdit& product) {
    const bool bit1 = (product.deliveries & 1) != 0;
    const bool bit2 = (product.deliveries & 2) != 0;
    const bool tplCap = product.capOn(QStringLiteral("ship_tpl"));
    const bool localCap = product.capOn(QStringLiteral("local_delivery"));
    ShopShipSlotModes m;
    m.express = bit1 && tplCap;
    m.local = bit2 && localCap;
    // A mode is never both editable and capability-off. With deliveries 3, "ship_tpl" off,
    // shipExpress "7" and "local_delivery" on, expressCapOff and local are true and the other two
    // false.
    m.expressCapOff = bit1 && !tplCap && product.shipExpress != QLatin1String("0");
    m.localCapOff = bit2 && !localCap && product.shipLocal != QLatin1String("0");
    return m;
}

bool shopShipWeightMissing(const ShopProductEdit& product, const QList<ShopShipTpl>& tpls) {
    if ((product.deliveries & 1) == 0 || !product.capOn(QStringLiteral("ship_tpl")) ||
        product.shipExpress == QLatin1String("0"))
        return false;
    bool byWeight = false;
    for (const ShopShipTpl& t : tpls) {
        // A chosen id that is not in tpls, or belongs to a local template, leaves byWeight false
        // and so gives no warning.
        if (t.tplid == product.shipExpress && t.kind != 2 && t.calc == 2) byWeight = true;
    }
    if (!byWeight) return false;
    for (const ShopSku& sku : product.skus) {
        if (sku.state == 1 && sku.weightG < 1) return true;
    }
    return false;
}

QStringList shopShipSlotWarnings(const ShopProductEdit& product, const QList<ShopShipTpl>& tpls) {
    QSet<QString> codes(product.shipWarn.begin(), product.shipWarn.end());
    if (shopShipWeightMissing(product, tpls)) codes.insert(QStringLiteral("weight_missing"));
    QStringList out;
    // This loop sets the order and drops codes it does not list; the set keeps a code that both
    // sides report from showing twice.
    for (const char* code : {"express_disabled", "local_disabled", "weight_missing"}) {
        if (codes.contains(QLatin1String(code))) out.append(QString::fromLatin1(code));
    }
    return out;
}

QList<ShopShipSlotOption> shopShipSlotOptions(const QList<ShopShipTpl>& tpls, int kind, const QString& current) {
    QList<ShopShipSlotOption> out;
    out.append({QStringLiteral("0"), tr(QStringLiteral("shopship_slot_none")), {}});
    bool found = false;
    for (const ShopShipTpl& t : tpls) {
        if (t.kind != kind) continue;
        QStringList parts;
        if (t.kind != 2)
            parts.append(tr(t.calc == 2 ? QStringLiteral("shopship_calc_2") : QStringLiteral("shopship_calc_1")));
        if (t.state != 1) parts.append(tr(QStringLiteral("shopship_off")));
        out.append({t.tplid, t.name, parts.join(QStringLiteral(" \u00b7 "))});
        if (t.tplid == current) found = true;
    }
    // Templates of another kind were skipped before the id test, so a current id that belongs to
    // one is also listed as gone. Keeping the entry lets the field still show its stored value.
    if (current != QLatin1String("0") && !found)
        out.append({current, tr(QStringLiteral("shopship_slot_gone"), {{QStringLiteral("id"), current}}), {}});
    return out;
}

}  // namespace zk
