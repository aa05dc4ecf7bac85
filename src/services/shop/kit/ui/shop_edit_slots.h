// The product editor's slots: sections that the stock, pricing and shipping
// areas plug into the merchant's product editor. Each slot is one point of the
// bag, filled by its area at start-up with a slot it owns; the bag lists them
// in registration order (pay narrowing, visibility, stock, sale limit,
// shipping), and the editor asks it for a slot by id or for the slots of one
// of its places. The bag also carries the editor's other typed points: the
// SKU stock text and sheet, the resource attribute input, the catalogue menu,
// the product source picker and the visibility page.
#pragma once

#include "core/extension_point.h"
#include "core/json.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_product_edit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace zk {

// What a slot section reaches of the editor around it: the store and a reload
// of the product that keeps the unsaved edits.
struct ShopProductEditScope {
    const ShopManage* store = nullptr;
    std::function<QCoro::Task<>()> reload;
};

struct ShopProductEditSlot {
    QString id;       // "shop_edit_slot_stock" and the like; also the section's object name
    QString cap;      // the main capability; empty for none
    QStringList caps;  // further capabilities
    QString section;  // the editor's place: "stock", "delivery", "sale" or "tail"
    std::function<QString()> title;
    // The section for the product, edited in place; changed runs on every edit it makes.
    std::function<QWidget*(QWidget* parent, ShopProductEdit& product, const ShopProductEditScope& scope,
                           std::function<void()> changed)>
        build;
    // The message (translated) of what stops a save; none when the slot has nothing against it.
    std::function<std::optional<QString>(const ShopProductEdit& product)> validate;

    QStringList allCaps() const;
    // Any of its capabilities in effect for the product.
    bool on(const ShopProductEdit& product) const;
};

// The input of an attribute naming bookable resources or resource groups.
struct ShopResAttrFieldArgs {
    QString merchantid;
    qint64 rkind = 0;
    QString label;
    std::optional<Json> value;
    std::function<void(std::optional<Json>)> onChanged;
    QString error;  // empty: none
    bool enabled = true;
    QString keyPrefix;
};

struct ShopEditSlots : ExtensionBag {
    ShopEditSlots() : ExtensionBag(QStringLiteral("shopEdit")) {}

    ExtRef<ShopProductEditSlot> payNarrow{this, "payNarrow"};  // the pay methods; shown in a group of its own
    ExtRef<ShopProductEditSlot> vis{this, "vis"};              // who sees the product
    ExtRef<ShopProductEditSlot> stock{this, "stock"};          // the SKUs' stock
    ExtRef<ShopProductEditSlot> limit{this, "limit"};          // the sale limits
    ExtRef<ShopProductEditSlot> ship{this, "ship"};            // shipping templates and local delivery

    // A SKU's stock line in the SKU matrix; none: no line.
    Ext<std::optional<QString>(const ShopSku& sku)> skuStockText{this, "skuStockText"};
    // The SKU stock sheet for one SKU (an index into the product's SKUs); true when the stock changed.
    Ext<QCoro::Task<bool>(QWidget* context, const ShopProductEditScope& scope, ShopProductEdit& product, int sku,
                          QString title)>
        openSkuStock{this, "openSkuStock"};
    // The input of a "resource" attribute.
    Ext<QWidget*(QWidget* parent, ShopResAttrFieldArgs args)> resourceAttrField{this, "resourceAttrField"};
    // The editor's "more" menu of a saved product (the shared catalogue); true when the product should
    // load again. Shown only when catalogMenuVisible holds for the store.
    Ext<bool(const ShopManage& store, bool saved)> catalogMenuVisible{this, "catalogMenuVisible"};
    Ext<QCoro::Task<bool>(QWidget* context, const ShopManage& store, const ShopProductEdit& product, bool dirty)>
        catalogMenu{this, "catalogMenu"};
    // How a new product is added: "self" or "catalog"; none when dismissed.
    Ext<QCoro::Task<std::optional<QString>>(QWidget* context)> productSource{this, "productSource"};
    // The visibility page of one product; ends when it closes.
    Ext<QCoro::Task<>(const ShopManage& store, QString productid)> openVisibility{this, "openVisibility"};

    static constexpr const char* kPayNarrowId = "shop_edit_slot_pay_narrow";

    // Keeps a slot an area registers for the bag's life; answers it to fill a point with.
    ShopProductEditSlot* keep(ShopProductEditSlot slot) {
        m_kept.push_back(std::make_unique<ShopProductEditSlot>(std::move(slot)));
        return m_kept.back().get();
    }

    // The filled slots in the bag's order.
    QList<const ShopProductEditSlot*> all() const;
    // The first slot of that id.
    const ShopProductEditSlot* of(const QString& id) const;
    // The slots of a place that are on for the product, never the pay narrowing.
    QList<const ShopProductEditSlot*> in(const QString& section, const ShopProductEdit& product) const;

private:
    std::vector<std::unique_ptr<ShopProductEditSlot>> m_kept;
};

}  // namespace zk
