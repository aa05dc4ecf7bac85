// The product editor's slots: sections that the stock, pricing and shipping
// areas plug into the merchant's product editor. Each slot the editor knows is
// one point of the bag, filled by its area at start-up; the bag lists them in
// that order (stock, sale limit, pay narrowing, visibility, shipping), and the
// editor asks it for a slot by id or for the slots of one of its places.
#pragma once

#include "core/extension_point.h"
#include "models/shop/shop_product_edit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

struct ShopProductEditSlot {
    QString id;       // "shop_edit_slot_stock" and the like
    QString cap;      // the main capability; empty for none
    QStringList caps;  // further capabilities
    QString section;  // the editor's place: "stock", "delivery", "sale" or "tail"
    std::function<QString()> title;
    // The section for the product; changed runs on every edit it makes.
    std::function<QWidget*(QWidget* parent, ShopProductEdit& product, std::function<void()> changed)> build;
    // A translation key of what stops a save; none when the slot has nothing against it.
    std::function<std::optional<QString>(const ShopProductEdit& product)> validate;

    QStringList allCaps() const;
    // Any of its capabilities in effect for the product.
    bool on(const ShopProductEdit& product) const;
};

struct ShopEditSlots : ExtensionBag {
    using Slot = ShopProductEditSlot();

    ShopEditSlots() : ExtensionBag(QStringLiteral("shopEdit")) {}

    Ext<Slot> stock{this, "stock"};          // the SKUs' stock
    Ext<Slot> limit{this, "limit"};          // the sale limits
    Ext<Slot> payNarrow{this, "payNarrow"};  // the pay methods; shown in a group of its own
    Ext<Slot> vis{this, "vis"};              // who sees the product
    Ext<Slot> ship{this, "ship"};            // shipping templates and local delivery

    static constexpr const char* kPayNarrowId = "shop_edit_slot_pay_narrow";

    // The filled slots in the bag's order.
    QList<ShopProductEditSlot> all() const;
    // The first slot of that id.
    std::optional<ShopProductEditSlot> of(const QString& id) const;
    // The slots of a place that are on for the product, never the pay narrowing.
    QList<ShopProductEditSlot> in(const QString& section, const ShopProductEdit& product) const;
};

}  // namespace zk
