// The shop's components the store page's views show, built by its register
// function: a view stops at its controller and is handed these builders.
#pragma once

#include "models/shop/shop_amount.h"
#include "models/shop/shop_product.h"

#include <QColor>
#include <QString>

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
};

struct ShopStoreViewParts {
    // The switched-off shop's panel, named key.
    std::function<QWidget*(const QString& key, QWidget* parent)> featureOff;
    // A store listing in the menu's view mode (1 text, 2 thumbnails, 3 large; else thumbnails).
    std::function<QWidget*(ShopPagedList& list, int viewMode, QWidget* parent)> items;
    std::function<QWidget*(const ShopAmount& amount, double size, bool bold, const QColor& color, QWidget* parent)>
        amount;
    // A cart line's stepper in its direct kind.
    std::function<QWidget*(ShopStoreStepperArgs args, QWidget* parent)> stepper;
};

}  // namespace zk
