// The rows other shop areas add to a store's console, as typed extension
// points: one list per group, in the order the console shows them (pay methods
// and licences, products, the shared catalogue, prices, stock, resources and
// shipping, orders and funds, after-sale, reviews, promotions). Each owner
// fills its group from its own list; a row is one entry there. The console
// shows a row when its test passes for the store as the user stands in it,
// and once the row's open step ends (its page closed) marks the store changed
// and reloads it. The window phase makes the bag and AppExtensions keeps it.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopConsoleRow {
    QString key;  // the row's object name, "shop_manage_..."
    AppIcon icon = AppIcon::chevronRight;
    QString title;  // translated when the console is built
    // Whether the user may see the row in that store; none: always.
    std::function<bool(const ShopManage& store)> visible;
    // Opens the row's page and ends when it closed; none: the row does nothing.
    std::function<QCoro::Task<>(const ShopManage& store)> open;

    bool shownFor(const ShopManage& store) const { return !visible || visible(store); }
};

struct ShopConsoleRows : ExtensionBag {
    using Rows = QList<ShopConsoleRow>();

    ShopConsoleRows() : ExtensionBag(QStringLiteral("shopConsoleRows")) {}

    Ext<Rows> d{this, "d"};                // pay methods and business licences
    Ext<Rows> products{this, "products"};  // products, option groups, custom fields
    Ext<Rows> catalog{this, "catalog"};    // the shared catalogue
    Ext<Rows> c2{this, "c2"};              // prices and capabilities
    Ext<Rows> c3{this, "c3"};              // stock
    Ext<Rows> c4{this, "c4"};              // resources and shipping templates
    Ext<Rows> c14{this, "c14"};            // orders, funds, statistics
    Ext<Rows> c15a{this, "c15a"};          // after-sale and credit
    Ext<Rows> c15b{this, "c15b"};          // reviews
    Ext<Rows> c17{this, "c17"};            // promotions

    // The groups in the console's order; the console places its own menu
    // sections row between the catalogue and the prices.
    QList<const Ext<Rows>*> groups() const {
        return {&d, &products, &catalog, &c2, &c3, &c4, &c14, &c15a, &c15b, &c17};
    }
    // The rows of the filled groups before the sections row (d, products,
    // catalog) and after it, each as the user may see it in store.
    QList<ShopConsoleRow> before(const ShopManage& store) const;
    QList<ShopConsoleRow> after(const ShopManage& store) const;
    // Every group's rows in order, shown or not.
    QList<ShopConsoleRow> all() const;
};

}  // namespace zk
