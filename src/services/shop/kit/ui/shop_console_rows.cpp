/*
 * Collects the console's rows by calling each filled group in turn, so every call of before(),
 * after() or all() builds them anew. Together before() and after() name the same groups as
 * groups(); a new group must join groups() and one of those two, or all() and the console
 * disagree.
 */
#include "services/shop/kit/ui/shop_console_rows.h"

namespace zk {

namespace shop_console_rows_detail {

QList<ShopConsoleRow> shown(const QList<const Ext<ShopConsoleRows::Rows>*>& groups, const ShopManage& store) {
    QList<ShopConsoleRow> out;
    for (const Ext<ShopConsoleRows::Rows>* group : groups) {
        // An unfilled point has nothing to call, so it is skipped.
        if (!*group) continue;
        for (ShopConsoleRow& row : (*group)())
            if (row.shownFor(store)) out.append(std::move(row));
    }
    return out;
}

}  // namespace shop_console_rows_detail

QList<ShopConsoleRow> ShopConsoleRows::before(const ShopManage& store) const {
    return shop_console_rows_detail::shown({&d, &products, &catalog}, store);
}

QList<ShopConsoleRow> ShopConsoleRows::after(const ShopManage& store) const {
    return shop_console_rows_detail::shown({&c2, &c3, &c4, &c14, &c15a, &c15b, &c17}, store);
}

QList<ShopConsoleRow> ShopConsoleRows::all() const {
    QList<ShopConsoleRow> out;
    for (const Ext<Rows>* group : groups())
        if (*group) out << (*group)();
    return out;
}

}  // namespace zk
