// The delivery ways, the weekly sale windows, the product's own sale rows and
// the unit section.
//
// Object names: delivery rows "shop_edit_dlv_" + code, "shop_edit_dlv_hint";
// windows "shop_edit_windows" with a day's segments under "shop_edit_win_" + d;
// the sale rows "shop_edit_on_ms" / "shop_edit_off_ms" (clear buttons + "_clear"),
// "shop_edit_kyc", "shop_edit_age", "shop_edit_codes", "shop_edit_first" (their
// options take the key and "_"); the unit section "shop_edit_unit",
// "shop_edit_unit_name", "shop_edit_scale", "shop_edit_qty_min",
// "shop_edit_qty_step", "shop_edit_qty_err".
#pragma once

#include "features/shop/editing/shop_edit_sec_codes.h"
#include "features/shop/editing/shop_edit_sec_sale.h"

#include <QWidget>

class QVBoxLayout;

namespace zk {

class ShopDeliveriesEditor : public QWidget {
    Q_OBJECT
public:
    ShopDeliveriesEditor(ShopProductEdit& product, std::function<void()> onChanged, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopProductEdit& m_product;
    std::function<void()> m_onChanged;
    QVBoxLayout* m_col;
};

class ShopWindowsEditor : public QWidget {
    Q_OBJECT
public:
    ShopWindowsEditor(ShopProductEdit& product, std::function<void()> onChanged, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopProductEdit& m_product;
    std::function<void()> m_onChanged;
    QVBoxLayout* m_col;
};

struct ShopSaleSectionArgs {
    std::function<void()> onChanged;
    ShopSaleModel::PickTime pickTime;  // default the kit's date-time wheel
    ShopCodesPorts codes;              // default the code sheet
};

// The rows whose capability is on; empty() when none is.
class ShopSaleSection : public QWidget {
    Q_OBJECT
public:
    ShopSaleSection(ShopProductEdit& product, ShopSaleSectionArgs args, QWidget* parent = nullptr);
    ShopSaleModel& model() const { return *m_model; }
    // No capability of the product's own sale rows is on.
    static bool empty(const ShopProductEdit& product);

private:
    void rebuild();

    ShopSaleSectionArgs m_args;
    ShopSaleModel* m_model;
    QVBoxLayout* m_col;
};

class ShopUnitSection : public QWidget {
    Q_OBJECT
public:
    // unitNameText: the custom unit's name as typed; setUnitName takes each edit. error: the "qty" error.
    ShopUnitSection(ShopProductEdit& product, QString storeLang, QString unitNameText,
                    std::function<void(const QString&)> setUnitName, std::optional<QString> nameError,
                    std::optional<QString> qtyError, std::function<void()> onChanged, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopProductEdit& m_product;
    QString m_lang, m_nameText;
    std::function<void(const QString&)> m_setName;
    std::optional<QString> m_nameError, m_qtyError;
    std::function<void()> m_onChanged;
    QVBoxLayout* m_col;
};

}  // namespace zk
