// The SKU stock sheet of the product editor and the pool picker it opens. The
// sheet records the chosen way as the SKU's pending change; only the editor's
// save sends it. The picker pops with the pool tapped, nothing on back.
//
// Object names: "shopstk_sku_sheet", "shopstk_sku_way" (options
// "shopstk_sku_way_<way>"), "shopstk_sku_current", "shopstk_sku_qty",
// "shopstk_sku_reset_n", "shopstk_sku_slot_cap", "shopstk_sku_oversell",
// "shopstk_sku_ship_days", "shopstk_sku_show_left", "shopstk_sku_low_at",
// "shopstk_sku_pool", "shopstk_sku_factor", "shopstk_sku_err", "shopstk_sku_ok";
// "shopstk_pick_page", "shopstk_pick_search", "shopstk_pick_list",
// "shopstk_pick_<stockid>", "shopstk_pick_error", "shopstk_pick_more",
// "shopstk_pick_empty".
#pragma once

#include "features/shop/stock/shop_sku_stock_form.h"
#include "widgets/text_controller.h"
#include "widgets/ui/app_form_sheet.h"

#include <QString>
#include <QWidget>


class QVBoxLayout;

namespace zk {

class ShopSkuStockSheet : public AppFormSheet {
    Q_OBJECT
public:
    ShopSkuStockSheet(ShopSkuStockSheetController& controller, QString title, QWidget* parent = nullptr);

    ShopSkuStockSheetController& controller() { return m_c; }

private:
    void redraw();
    QList<QWidget*> fields();
    QWidget* qtyField(const QString& label, const QString& key, QString* value, int scale, const QString& min,
                      const QString& max, const QString& step, const QString& hardMax);

    ShopSkuStockSheetController& m_c;
    TextController m_shipCtl;
    TextController m_capCtl;
    QVBoxLayout* m_box = nullptr;
};

class ShopStockPickPage : public QWidget {
    Q_OBJECT
public:
    explicit ShopStockPickPage(ShopStockPickController& controller, QWidget* parent = nullptr);

private:
    void redraw();
    QWidget* row(const ShopStockItem& pool);

    ShopStockPickController& m_c;
    Rx<QString> m_title;
    TextController m_search;
    QVBoxLayout* m_list = nullptr;
};

}  // namespace zk
