// The product editor's row telling who may see the product (as the store, or a
// restricted audience) and opening that product's visibility page. It opens
// only for a saved product, a user with the store permission "product", a store
// that is not locked, and once an area gives the page; after the page closes,
// whatever it answers, the after-return callback runs (the editor reloads,
// keeping unsaved edits, so the row shows the mode just set).
//
// Object names: "shopr_vis_row" (the row), "shopr_vis_sub" (its subtitle).
#pragma once

#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/ui/shop_edit_slots.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopProductVisRowArgs {
    ShopManage store;
    QString productid;  // "0" or empty: never saved
    qint64 vis = 0;     // 1: a restricted audience; anything else follows the store
    std::function<QCoro::Task<>()> afterReturn;
    // The product's visibility page, ending when it closes; none: nowhere to go yet.
    std::function<QCoro::Task<>(const ShopManage& store, QString productid)> open;
};

class ShopProductVisRow : public QWidget {
    Q_OBJECT
public:
    explicit ShopProductVisRow(ShopProductVisRowArgs args, QWidget* parent = nullptr);

    static bool saved(const QString& productid);
    static bool enabledFor(const ShopProductVisRowArgs& args);
    // "shopr_vis_need_save", "shopr_vis_restricted" or "shopr_vis_follow".
    static QString subtitleKey(const ShopProductVisRowArgs& args);

    bool rowEnabled() const { return enabledFor(m_args); }
    // The tap: the page, then the callback; over copies, so the row may go meanwhile.
    static QCoro::Task<> go(ShopProductVisRowArgs args);

private:
    ShopProductVisRowArgs m_args;
};

// The editor's visibility slot ("shop_edit_slot_vis", capability "vis", place "sale"):
// the row inside the editor's scope, opening slots' openVisibility once an area fills it.
ShopProductEditSlot shopProductVisSlot(const ShopEditSlots* slots);

}  // namespace zk
