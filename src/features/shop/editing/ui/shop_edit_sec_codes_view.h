// The purchase codes editor of the sale section and its code sheet.
//
// Object names: rows "shop_edit_code_" + i, their delete buttons
// "shop_edit_code_del_" + i, "shop_edit_code_add", "shop_edit_code_hint". The
// sheet "shop_code_sheet": "shop_code_text", "shop_code_max", "shop_code_ok".
#pragma once

#include "features/shop/editing/shop_edit_sec_codes.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class AppFormSheet;

// The sheet; closes with a ShopCodeEntry, nothing when dismissed.
AppFormSheet* shopCodeSheet(qint64 usesMax, bool editing);
// The sheet shown on the window's overlay.
QCoro::Task<std::optional<ShopCodeEntry>> showShopCodeSheet(qint64 usesMax, bool editing);

class ShopBuyCodesEditor : public QWidget {
    Q_OBJECT
public:
    // Empty ports take the code sheet above.
    ShopBuyCodesEditor(ShopProductEdit& product, qint64 max, std::function<void()> onChanged,
                       ShopCodesPorts ports = {}, QWidget* parent = nullptr);
    ShopCodesModel& model() const { return *m_model; }

private:
    void rebuild();

    ShopCodesModel* m_model;
    QVBoxLayout* m_col;
};

}  // namespace zk
