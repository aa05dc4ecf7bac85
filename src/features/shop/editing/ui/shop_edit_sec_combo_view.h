// The combo editor and its group and item sheets.
//
// Object names: group headers "shop_combo_group_" + gi, their delete buttons
// "shop_combo_group_del_" + gi; items "shop_combo_item_" + gi + "_" + ii with
// "shop_combo_item_del_" + gi + "_" + ii; "shop_combo_item_add_" + gi;
// "shop_combo_group_add". Group sheet "shop_combo_group_sheet":
// "shop_combo_group_name", "shop_combo_group_min", "shop_combo_group_max",
// "shop_combo_group_repeat", "shop_combo_group_ok". Item sheet
// "shop_combo_item_sheet": "shop_combo_item_qty", "shop_combo_item_price",
// "shop_combo_item_opts", "shop_combo_item_dflt", "shop_combo_item_ok".
#pragma once

#include "features/shop/editing/shop_edit_sec_combo.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppFormSheet;

// Both close with the accepted map, nothing when dismissed.
AppFormSheet* shopComboGroupSheet(const Json& group, const QString& lang);
AppFormSheet* shopComboItemSheet(const Json& item, const QString& cur);

class ShopComboEditor : public QWidget {
    Q_OBJECT
public:
    // Empty sheet and pick ports take the sheets above and the kit's picker; list and get are the caller's.
    ShopComboEditor(ShopProductEdit& product, QString lang, QString cur, std::function<void()> onChanged,
                    ShopComboPorts ports, QWidget* parent = nullptr);
    ShopComboModel& model() const { return *m_model; }

private:
    void rebuild();

    ShopComboModel* m_model;
    QVBoxLayout* m_col;
};

}  // namespace zk
