// The price list editor page: for staff limited to locations the notice that
// only the adjustment and rounding are theirs; a field both this user and
// another staff member changed, with theirs and the two choices; the name,
// adjustment and rounding fields; the on switch; the locations to bind; the
// items row of a saved list; save and, for store-wide staff, delete. The
// fields are built once and follow the controller; back while dirty asks.
//
// Object names: "shopr_pl_edit_page", "shopr_pl_store_only", "shopr_pl_clash_<field>",
// "shopr_pl_clash_take_<field>", "shopr_pl_clash_mine_<field>", "shopr_pl_name",
// "shopr_pl_adjust", "shopr_pl_round" (the inputs), "shopr_pl_on", "shopr_pl_bind",
// "shopr_pl_no_locs", "shopr_pl_loc_<locationid>", "shopr_pl_items", "shopr_pl_save",
// "shopr_pl_delete".
#pragma once

#include "features/shop/price/shop_price_list_edit_controller.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

namespace zk {

class AppInlineSpinner;
class AppSwitch;
class AppTextField;

class ShopPriceListEditPage : public QWidget {
    Q_OBJECT
public:
    explicit ShopPriceListEditPage(ShopPriceListEditController& controller, QWidget* parent = nullptr);

private:
    void apply();
    void drawClashes();
    void drawItemsRow();

    ShopPriceListEditController& m_c;
    QVBoxLayout* m_clashBox = nullptr;
    QVBoxLayout* m_itemsBox = nullptr;
    AppTextField* m_name = nullptr;
    AppTextField* m_adjust = nullptr;
    AppTextField* m_round = nullptr;
    AppSwitch* m_on = nullptr;
    QList<QPair<QString, QCheckBox*>> m_locs;
    QPushButton* m_save = nullptr;
    AppInlineSpinner* m_spinner = nullptr;
    QPushButton* m_delete = nullptr;
    QStringList m_drawnClashes;
    QString m_drawnItems;
};

}  // namespace zk
