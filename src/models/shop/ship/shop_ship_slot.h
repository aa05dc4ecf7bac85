// What the product editor's shipping slot decides from the product and the
// store's templates alone: which delivery modes it edits, which capability
// notices and warnings it shows, and the choices of each template field.
#pragma once

#include "models/shop/common/shop_product_edit.h"
#include "models/shop/ship/shop_ship_tpl.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

struct ShopShipSlotModes {
    bool express = false;        // bit 1 and "ship_tpl" on
    bool local = false;          // bit 2 and "local_delivery" on
    bool expressCapOff = false;  // bit 1, "ship_tpl" off and a template still chosen
    bool localCapOff = false;    // bit 2, "local_delivery" off and a template still chosen

    static ShopShipSlotModes of(const ShopProductEdit& product);
    bool any() const { return express || local; }
};

// The chosen express template prices by weight and an active SKU has no weight.
bool shopShipWeightMissing(const ShopProductEdit& product, const QList<ShopShipTpl>& tpls);

// The warning codes shown, in their fixed order: "express_disabled",
// "local_disabled", "weight_missing" when among the product's codes or, for
// the last, when shopShipWeightMissing holds.
QStringList shopShipSlotWarnings(const ShopProductEdit& product, const QList<ShopShipTpl>& tpls);

// One choice of a template field; labels already translated.
struct ShopShipSlotOption {
    QString value;
    QString label;
    QString subtitle;
    bool operator==(const ShopShipSlotOption&) const = default;
};
// "shopship_slot_none", then the templates of exactly that kind in list order,
// then the chosen id when no template has it ("shopship_slot_gone").
QList<ShopShipSlotOption> shopShipSlotOptions(const QList<ShopShipTpl>& tpls, int kind, const QString& current);

}  // namespace zk
