// One store's console: its name and state, then one row per contributed
// entry the user's standing allows ("shop_manage_products" and the like), in
// the order the areas are given.
#pragma once

#include "core/clock.h"
#include "models/shop/shop_manage.h"
#include "services/shop/ui/shop_console_rows.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopManageController;

struct ShopManageViewParts {
    // The rows for the store as the user may see them.
    std::function<QList<ShopConsoleRow>(const ShopManage& store)> rows;
    TimeSource time = TimeSource::system();
    std::function<QString()> uiLang;  // the store's name in it
    // Cards other areas place under the rows (the clone card), given a reload of the store past any cache.
    std::function<QList<QWidget*>(const ShopManage& store, std::function<QCoro::Task<>()> reload)> cards;
};

class ShopManageView : public QWidget {
    Q_OBJECT
public:
    ShopManageView(ShopManageController& controller, ShopManageViewParts parts, QWidget* parent = nullptr);

private:
    void rebuild();
    QWidget* body();

    ShopManageController& m_controller;
    ShopManageViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_body;
};

}  // namespace zk
