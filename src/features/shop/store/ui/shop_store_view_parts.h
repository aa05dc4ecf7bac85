// The shop's components the store page's views show, built by its register
// function: a view stops at its controller and is handed these builders.
#pragma once

#include "layout/menu_item.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_product.h"
#include "core/rx.h"
#include "models/shop/common/shop_store_info.h"

#include <QColor>
#include <QString>

#include <QList>

#include <functional>

class QWidget;

namespace zk {

class ShopPagedList;

struct ShopStoreStepperArgs {
    QString value;
    ShopQtyRule rule;
    QString keyPrefix;
    std::function<void(const QString&)> onChanged;
    std::function<void()> onRemove;
    bool typed = false;  // the buyer may type a quantity
};

using ShopStoreCardAction = std::function<QWidget*(const ShopCardValue& card, QWidget* parent)>;

struct ShopStoreViewParts {
    // The switched-off shop's panel, named key.
    std::function<QWidget*(const QString& key, QWidget* parent)> featureOff;
    // A store listing in the menu's view mode (1 text, 2 thumbnails, 3 large; else
    // thumbnails), each card with its buy control when actionOf gives one.
    std::function<QWidget*(ShopPagedList& list, int viewMode, ShopStoreCardAction actionOf, QWidget* parent)> items;
    std::function<QWidget*(const ShopAmount& amount, double size, bool bold, const QColor& color, QWidget* parent)>
        amount;
    // A cart line's stepper in its direct kind (typed: its quantity kind).
    std::function<QWidget*(ShopStoreStepperArgs args, QWidget* parent)> stepper;
    // The store's logo at a size; none: no logo.
    std::function<QWidget*(const ShopStoreInfo& info, int size, QWidget* parent)> storeLogo;
    // Sharing and contact, as the shell offers them; none: not offered.
    std::function<bool(const ShopStoreInfo& info)> shareAvailable;
    std::function<void(const ShopStoreInfo& info)> share;
    std::function<bool(int storeKind)> contactable;
    std::function<void(const ShopStoreInfo& info)> contact;
    // The store's promotions block ("shop_store_promo"), reloading on the revision; none until it is there.
    std::function<QWidget*(const QString& merchantid, const Rx<int>* revision, QWidget* parent)> promoBlock;
    // The store's reviews (the review tab); empty: the tab stays blank.
    std::function<QWidget*(const QString& merchantid, const Rx<int>* revision, QWidget* parent)> reviews;
    // The rows that copy the store's link and show its QR card; empty without links.
    std::function<QList<QWidget*>(const ShopStoreInfo& info, QWidget* parent)> linkRows;
    // The clone button under a store that may be cloned; none until the clone area is there.
    std::function<QWidget*(const ShopStoreInfo& info, QWidget* parent)> cloneBar;
    // The bar menu's entries that copy the store's link and show its QR card; empty without links.
    std::function<QList<MenuItem>(const ShopStoreInfo& info)> linkMenu;
};

}  // namespace zk
